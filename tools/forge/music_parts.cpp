/*
 * Builds the instruments and the mixing desk out of add_tone, add_noise and add_bell calls on mono
 * waves, then filters, echoes, pans and folds those waves into a stereo loop. The composers call
 * them in one order: instruments first, then low_pass and add_echo on each track, mix_in for every
 * track, fold_loop once all tracks are in, and normalise_mix last so that the tail folded onto the
 * head counts toward the peak. Pitch, filter and pan go through forge_pow, forge_exp, forge_sin
 * and forge_cos, so each machine renders the same samples.
 */
#include "music_parts.h"

#include <math.h>

#include <algorithm>

#include "forge_math.h"

namespace {

const float two_pi = 6.2831853f;

}  // namespace

float note_hz(int note) {
    // Equal temperament counted from note 69: note 81 gives 2^(12/12) * 440 = 880 Hz, and note 57
    // gives 220 Hz.
    return 440.0f * forge_pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

void add_kick(wave& w, float start, float amplitude) {
    // A body that sweeps from 150 down to 42 Hz, with a 20 ms click from 900 to 300 Hz at a
    // quarter of the level on top for the attack.
    add_tone(w, {start, 0.32f, 150.0f, 42.0f, amplitude, 0.001f, 0.11f});
    add_tone(w, {start, 0.02f, 900.0f, 300.0f, amplitude * 0.25f, 0.0005f, 0.004f});
}

void add_snare(wave& w, float start, float amplitude, random_stream& random) {
    add_noise(w, {start, 0.22f, 2400.0f, 1600.0f, 0.8f, amplitude, 0.001f, 0.06f}, random);
    add_tone(w, {start, 0.12f, 230.0f, 170.0f, amplitude * 0.5f, 0.001f, 0.04f});
}

void add_hat(wave& w, float start, float amplitude, float decay, random_stream& random) {
    // The sound lasts five times its decay, so a decay of 0.02 gives 0.1 s of hiss.
    add_noise(w, {start, decay * 5.0f, 8200.0f, 7600.0f, 1.4f, amplitude, 0.0005f, decay}, random);
}

void add_shaker(wave& w, float start, float amplitude, random_stream& random) {
    add_noise(w, {start, 0.12f, 6000.0f, 6400.0f, 0.8f, amplitude, 0.02f, 0.03f}, random);
}

void add_bubble(wave& w, float start, float hz, float amplitude) {
    add_tone(w, {start, 0.22f, hz * 0.72f, hz * 1.04f, amplitude, 0.004f, 0.07f});
    add_bell(w, start + 0.01f, 0.3f, hz * 2.0f, 1.41f, 1.2f, amplitude * 0.18f, 0.08f);
}

void add_bass(wave& w, float start, float length, float hz, float amplitude) {
    add_tone(
        w, {start, length, hz, hz, amplitude * 0.7f, 0.006f, length * 0.8f, waveform::soft_square});
    add_tone(w, {start, length, hz * 0.5f, hz * 0.5f, amplitude * 0.6f, 0.008f, length});
}

void add_lead(wave& w, float start, float length, float from_hz, float hz, float amplitude) {
    // The slide is over in its first tenth; the note then holds its pitch.
    const float slide = std::min(0.08f, length * 0.3f);
    if (from_hz != hz) {
        add_tone(w, {start, slide, from_hz, hz, amplitude, 0.01f, 0.0f, waveform::triangle});
        // The held part starts where the slide ends, so the two tones together last exactly
        // `length`.
        add_tone(w, {start + slide, length - slide, hz, hz, amplitude, 0.004f, length * 1.2f,
                     waveform::triangle, 5.2f, 0.006f});
    } else {
        add_tone(w, {start, length, hz, hz, amplitude, 0.015f, length * 1.2f, waveform::triangle,
                     5.2f, 0.006f});
    }
    add_tone(w, {start, length, hz * 2.0f, hz * 2.0f, amplitude * 0.12f, 0.02f, length * 0.6f});
}

void add_chime(wave& w, float start, float length, float hz, float amplitude) {
    add_bell(w, start, length, hz, 3.5f, 1.1f, amplitude, std::max(0.25f, length * 0.5f));
    add_tone(w,
             {start, length, hz, hz, amplitude * 0.35f, 0.03f, length * 0.7f, waveform::triangle});
}

void add_pad(wave& w, float start, float length, const int* notes, int count, float amplitude) {
    for (int i = 0; i < count; ++i) {
        const float hz = note_hz(notes[i]);
        for (float detune : {0.997f, 1.003f}) {
            // The two copies at 0.997 and 1.003 of the pitch beat slowly against each other, and
            // each swells in over the first 35 % of the note.
            add_tone(w, {start, length, hz * detune, hz * detune, amplitude, length * 0.35f,
                         length * 0.9f, waveform::triangle, 0.3f + detune * 0.1f, 0.003f});
        }
    }
}

void low_pass(wave& w, float hz) {
    // The higher hz is relative to synth_rate, the closer a gets to 1 and the less the filter
    // removes; state starts at 0, so the first samples are smoothed up from silence.
    const float a = 1.0f - forge_exp(-two_pi * hz / synth_rate);
    float state = 0.0f;
    for (float& s : w) {
        state += a * (s - state);
        s = state;
    }
}

void add_echo(wave& w, float delay, float feedback) {
    const size_t lag = static_cast<size_t>(delay * synth_rate);
    // This runs forward in place, so w[i - lag] already carries its own echo and each repeat comes
    // back `feedback` times quieter than the one before. The wave is not lengthened, so echoes
    // that fall past its end are lost.
    for (size_t i = lag; i < w.size(); ++i)
        w[i] += feedback * w[i - lag];
}

void mix_in(stereo_mix& mix, const wave& track, float gain, float pan) {
    // Pan -1..1 becomes an angle of 0..pi/2. At pan 0 both gains are gain * cos(pi/4) * sqrt 2 =
    // gain; at pan -1 the left gets sqrt 2 * gain and the right gets none. left^2 + right^2 stays
    // 2 * gain^2.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    const float left = gain * forge_cos(angle) * 1.41421356f;
    const float right = gain * forge_sin(angle) * 1.41421356f;
    if (mix.left.size() < track.size()) {
        mix.left.resize(track.size(), 0.0f);
        mix.right.resize(track.size(), 0.0f);
    }
    for (size_t i = 0; i < track.size(); ++i) {
        mix.left[i] += left * track[i];
        mix.right[i] += right * track[i];
    }
}

void fold_loop(stereo_mix& mix, size_t loop) {
    for (wave* channel : {&mix.left, &mix.right}) {
        channel->resize(std::max(channel->size(), loop), 0.0f);
        for (size_t i = loop; i < channel->size(); ++i)
            (*channel)[i % loop] += (*channel)[i];
        channel->resize(loop);
    }
}

void normalise_mix(stereo_mix& mix, float peak) {
    float top = 0.0f;
    for (const wave* channel : {&mix.left, &mix.right}) {
        for (float s : *channel)
            top = std::max(top, fabsf(s));
    }
    // A silent mix is left as it is rather than divided by zero.
    if (top <= 0.0f)
        return;
    for (wave* channel : {&mix.left, &mix.right}) {
        for (float& s : *channel)
            s *= peak / top;
    }
}
