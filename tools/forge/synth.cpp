/*
 * Renders sound effects into float sample buffers at synth_rate. add_tone, add_bell and add_noise
 * each mix one event into a wave, padding it with zeros as needed, so events may overlap and be
 * added in any order. All three shape their loudness with the shared envelope. finish runs after
 * every event is added: it removes DC, fades both ends and then scales the peak.
 */
#include "synth.h"

#include <math.h>

#include <algorithm>

#include "forge_math.h"

namespace {

const float two_pi = 6.2831853f;

// The level rises linearly to 1 over the attack and then decays exponentially. The release lasts
// 10 ms or a quarter of the length, whichever is shorter, so a 20 ms note fades over its last 5
// ms.
float envelope(float t, float length, float attack, float decay) {
    float level = attack > 0.0f && t < attack ? t / attack : 1.0f;
    if (decay > 0.0f && t > attack)
        level *= forge_exp(-(t - attack) / decay);
    // A short release so that every note ends at zero.
    const float release = std::min(0.01f, length * 0.25f);
    if (t > length - release)
        level *= std::max(0.0f, (length - t) / release);
    return level;
}

float oscillate(waveform form, float phase) {
    switch (form) {
        case waveform::triangle: {
            // p stays in [0,1) even for negative phase. For example, p of 0.25 gives 0, p of 0.5
            // gives the peak of 1, and p of 0.75 gives 0 again.
            float p = phase - floorf(phase);
            return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
        }
        case waveform::soft_square:
            // A saturated sine: square-like but without harsh harmonics.
            return forge_tanh(3.0f * forge_sin(two_pi * phase)) / forge_tanh(3.0f);
        case waveform::sine:
        default:
            return forge_sin(two_pi * phase);
    }
}

// The wave only grows, so samples already mixed in are kept.
void ensure_length(wave& out, size_t end) {
    if (out.size() < end)
        out.resize(end, 0.0f);
}

}  // namespace

wave silence(float seconds) {
    return wave(static_cast<size_t>(seconds * synth_rate), 0.0f);
}

void add_tone(wave& out, const tone& t) {
    const size_t first = static_cast<size_t>(t.start * synth_rate);
    const size_t count = static_cast<size_t>(t.length * synth_rate);
    ensure_length(out, first + count);
    // The phase is accumulated per sample rather than taken as hz times time, so the waveform
    // stays continuous while the pitch glides or wobbles.
    double phase = 0.0;
    // A held pitch skips the glide's power, which is 1 for it anyway: the
    // music's long notes are made many times faster, to the same samples.
    const bool glides = t.to_hz != t.from_hz;
    for (size_t i = 0; i < count; ++i) {
        float time = static_cast<float>(i) / synth_rate;
        // The glide is exponential. At half the length, a glide from 220 to 880 Hz is at 440 Hz.
        float hz = glides ? t.from_hz * forge_pow(t.to_hz / t.from_hz, time / t.length) : t.from_hz;
        if (t.vibrato_hz > 0.0f)
            hz *= 1.0f + t.vibrato_depth * forge_sin(two_pi * t.vibrato_hz * time);
        phase += hz / synth_rate;
        // Wrapping the phase to [0,1) keeps its precision before it is narrowed to float.
        phase -= floor(phase);
        out[first + i] += t.amplitude * envelope(time, t.length, t.attack, t.decay) *
                          oscillate(t.form, static_cast<float>(phase));
    }
}

void add_bell(wave& out, float start, float length, float hz, float ratio, float index,
              float amplitude, float decay) {
    const size_t first = static_cast<size_t>(start * synth_rate);
    const size_t count = static_cast<size_t>(length * synth_rate);
    ensure_length(out, first + count);
    for (size_t i = 0; i < count; ++i) {
        float time = static_cast<float>(i) / synth_rate;
        // The depth starts at index and falls toward a tenth of it, with a time constant of half
        // the decay.
        float depth = index * (0.1f + 0.9f * forge_exp(-time / (decay * 0.5f)));
        float modulator = forge_sin(two_pi * hz * ratio * time);
        out[first + i] += amplitude * envelope(time, length, 0.002f, decay) *
                          forge_sin(two_pi * hz * time + depth * modulator);
    }
}

void add_noise(wave& out, const noise_burst& n, random_stream& random) {
    const size_t first = static_cast<size_t>(n.start * synth_rate);
    const size_t count = static_cast<size_t>(n.length * synth_rate);
    ensure_length(out, first + count);
    // A state-variable filter in trapezoidal form: stable at any centre
    // frequency, so it can be retuned every sample while it glides.
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    // q is clamped to at least 0.3, so the damping k never exceeds about 3.33.
    const float k = 1.0f / std::max(0.3f, n.q);
    for (size_t i = 0; i < count; ++i) {
        float time = static_cast<float>(i) / synth_rate;
        float hz = n.from_hz * forge_pow(n.to_hz / n.from_hz, time / n.length);
        // The clamp at 0.45 of the rate keeps the tan argument below π/2, where tan grows without
        // bound.
        float g = forge_tan(3.14159265f * std::min(hz, synth_rate * 0.45f) / synth_rate);
        float a1 = 1.0f / (1.0f + g * (g + k));
        float a2 = g * a1;
        float a3 = g * a2;
        float input = random.signed_unit();
        float v3 = input - ic2;
        float band = a1 * ic1 + a2 * v3;
        float low = ic2 + a2 * ic1 + a3 * v3;
        // Each trapezoidal integrator's state becomes twice its output minus its old state.
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        float value = n.low_pass ? low : band;
        out[first + i] += n.amplitude * envelope(time, n.length, n.attack, n.decay) * value;
    }
}

void remove_dc(wave& w) {
    // One-pole high-pass at about 25 Hz.
    const float a = 0.993f;
    float previous_in = 0.0f;
    float previous_out = 0.0f;
    for (float& s : w) {
        // A constant input of 1 gives 0.993 first, then each later output shrinks by a factor of
        // 0.993 toward 0.
        float out = a * (previous_out + s - previous_in);
        previous_in = s;
        previous_out = out;
        s = out;
    }
}

void normalise(wave& w, float peak) {
    float top = 0.0f;
    for (float s : w)
        top = std::max(top, fabsf(s));
    // A silent or empty wave is left as it is, which avoids dividing by zero.
    if (top <= 0.0f)
        return;
    for (float& s : w)
        s *= peak / top;
}

void finish(wave& w, float peak) {
    remove_dc(w);
    // These are 2 ms and 8 ms in samples; at a rate of 44100 Hz they are 88 and 352.
    const size_t fade_in = synth_rate * 2 / 1000;
    const size_t fade_out = synth_rate * 8 / 1000;
    for (size_t i = 0; i < fade_in && i < w.size(); ++i) {
        w[i] *= static_cast<float>(i) / fade_in;
    }
    for (size_t i = 0; i < fade_out && i < w.size(); ++i) {
        // The last sample is scaled by 0, so the wave ends exactly at zero. The peak is normalised
        // after this, so it is measured on the faded shape.
        w[w.size() - 1 - i] *= static_cast<float>(i) / fade_out;
    }
    normalise(w, peak);
}
