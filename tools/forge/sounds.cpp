// The twelve sound effects, synthesised: short, with soft ends, peaks about
// 4 dB below full scale, and a spray hiss whose ends join without a click so
// that the game can loop it.
#include <math.h>

#include "file_writers.h"
#include "forge.h"
#include "forge_math.h"
#include "synth.h"

namespace {

const float effect_peak = 0.63f;  // about -4 dB

// Note pitches in Hz.
const float c3 = 130.81f, c4 = 261.63f, e4 = 329.63f, g4 = 392.0f, c5 = 523.25f, e5 = 659.25f,
            g5 = 783.99f, c6 = 1046.5f, e6 = 1318.5f, g6 = 1568.0f;

wave make_click() {
    wave w;
    random_stream random(1);
    add_tone(w, {0.0f, 0.05f, 2400.0f, 1900.0f, 0.6f, 0.0005f, 0.006f});
    add_tone(w, {0.0f, 0.05f, 1200.0f, 1100.0f, 0.35f, 0.0005f, 0.012f});
    add_noise(w, {0.0f, 0.02f, 5000.0f, 4000.0f, 0.8f, 0.4f, 0.0005f, 0.003f}, random);
    finish(w, 0.5f);
    return w;
}

// Half a second of soft hiss for an endless loop. The noise is made longer
// than the loop; the piece that follows the loop is cross-faded into its
// head, so the last sample flows into the first as it did in the long noise.
wave make_spray() {
    const int loop = synth_rate / 2;
    const int overlap = synth_rate / 20;
    const float seconds = static_cast<float>(loop + 3 * overlap) / synth_rate;
    wave w;
    random_stream random(2);
    add_noise(w, {0.0f, seconds, 5200.0f, 5200.0f, 0.6f, 1.0f, 0.0f, 0.0f}, random);
    add_noise(w, {0.0f, seconds, 1800.0f, 1800.0f, 1.2f, 0.35f, 0.0f, 0.0f}, random);
    remove_dc(w);
    // Skip the filters' settling at the start and the release at the end.
    const float* x = w.data() + overlap;
    wave out(x, x + loop);
    for (int i = 0; i < overlap; ++i) {
        // Equal power: two unrelated noises mixed keep their loudness.
        float t = static_cast<float>(i) / overlap * 1.5707963f;
        out[i] = x[i] * forge_sin(t) + x[loop + i] * forge_cos(t);
    }
    // A slow flutter, two whole cycles a loop so that it joins up as well.
    for (int i = 0; i < loop; ++i) {
        out[i] *= 0.85f + 0.15f * forge_sin(2.0f * 6.2831853f * i / loop);
    }
    normalise(out, 0.45f);
    return out;
}

wave make_bomb() {
    wave w;
    random_stream random(3);
    add_tone(w, {0.0f, 1.1f, 120.0f, 34.0f, 0.9f, 0.004f, 0.28f});
    add_noise(w, {0.0f, 1.1f, 2600.0f, 140.0f, 0.7f, 1.4f, 0.003f, 0.22f, true}, random);
    add_noise(w, {0.05f, 1.05f, 6000.0f, 3500.0f, 0.9f, 0.25f, 0.08f, 0.35f}, random);
    finish(w, effect_peak);
    return w;
}

wave make_high_score() {
    wave w;
    const float steps[] = {c5, e5, g5, c6};
    for (int i = 0; i < 4; ++i)
        add_bell(w, 0.11f * i, 0.4f, steps[i], 2.0f, 2.2f, 0.4f, 0.18f);
    for (float hz : {c6, e6, g6})
        add_bell(w, 0.48f, 0.9f, hz, 2.0f, 1.6f, 0.25f, 0.35f);
    add_tone(w, {0.48f, 0.9f, c5, c5, 0.2f, 0.02f, 0.4f, waveform::triangle, 5.5f, 0.004f});
    finish(w, effect_peak);
    return w;
}

wave make_game_start() {
    wave w;
    add_tone(w, {0.0f, 0.26f, 220.0f, 880.0f, 0.3f, 0.06f, 0.25f, waveform::soft_square});
    add_tone(w, {0.28f, 0.2f, g5, g5, 0.4f, 0.003f, 0.08f, waveform::triangle});
    add_tone(w, {0.4f, 0.4f, c6, c6, 0.45f, 0.003f, 0.14f, waveform::triangle});
    add_tone(w, {0.4f, 0.4f, c5, c5, 0.25f, 0.003f, 0.14f, waveform::sine});
    finish(w, effect_peak);
    return w;
}

wave make_game_over() {
    wave w;
    const float steps[] = {g4, e4, c4};
    for (int i = 0; i < 3; ++i) {
        add_tone(w, {0.22f * i, 0.3f, steps[i], steps[i] * 0.99f, 0.4f, 0.008f, 0.16f,
                     waveform::soft_square});
    }
    add_tone(w, {0.68f, 0.82f, c3 * 1.02f, c3 * 0.92f, 0.55f, 0.01f, 0.35f, waveform::soft_square,
                 4.0f, 0.01f});
    add_tone(w, {0.68f, 0.82f, c3 * 0.5f, c3 * 0.46f, 0.35f, 0.01f, 0.4f});
    finish(w, effect_peak);
    return w;
}

wave make_bomb_bonus() {
    wave w;
    // Glass: a few inharmonic partials that die away quickly.
    for (float hz : {2637.0f, 3951.0f, 5274.0f}) {
        add_tone(w, {0.0f, 0.3f, hz, hz, 0.22f, 0.001f, 0.06f});
    }
    add_tone(w, {0.08f, 0.14f, e5, e5, 0.35f, 0.004f, 0.06f, waveform::triangle});
    add_tone(w, {0.18f, 0.3f, 987.8f, 987.8f, 0.4f, 0.004f, 0.1f, waveform::triangle});
    finish(w, effect_peak);
    return w;
}

wave make_health_bonus() {
    wave w;
    const float steps[] = {c5, e5, g5, c6};
    for (int i = 0; i < 4; ++i) {
        add_tone(w,
                 {0.07f * i, 0.35f, steps[i], steps[i], 0.35f, 0.004f, 0.12f, waveform::triangle});
        add_tone(w, {0.07f * i, 0.35f, steps[i] * 2.0f, steps[i] * 2.0f, 0.08f, 0.004f, 0.08f});
    }
    finish(w, effect_peak);
    return w;
}

wave make_bonus_arrives() {
    wave w;
    add_tone(w, {0.0f, 0.14f, 300.0f, 950.0f, 0.55f, 0.004f, 0.06f});
    add_tone(w, {0.15f, 0.14f, 420.0f, 1300.0f, 0.35f, 0.004f, 0.05f});
    finish(w, effect_peak);
    return w;
}

wave make_enemy_death() {
    wave w;
    random_stream random(9);
    add_noise(w, {0.0f, 0.36f, 1800.0f, 240.0f, 2.5f, 1.6f, 0.003f, 0.1f}, random);
    add_tone(w, {0.0f, 0.16f, 190.0f, 60.0f, 0.55f, 0.002f, 0.05f});
    add_noise(w, {0.03f, 0.2f, 900.0f, 500.0f, 4.0f, 0.6f, 0.01f, 0.05f}, random);
    finish(w, effect_peak);
    return w;
}

wave make_chaser_bite() {
    wave w;
    random_stream random(10);
    for (float start : {0.0f, 0.09f}) {
        add_noise(w, {start, 0.08f, 1400.0f, 600.0f, 0.8f, 1.2f, 0.001f, 0.018f, true}, random);
        add_tone(w, {start, 0.08f, 170.0f, 110.0f, 0.5f, 0.001f, 0.03f});
    }
    finish(w, 0.5f);
    return w;
}

wave make_crosser_arrives() {
    wave w;
    random_stream random(11);
    // A deep warble: two detuned growls whose beating makes it wobble.
    add_tone(w, {0.0f, 1.3f, 58.0f, 88.0f, 0.5f, 0.25f, 0.0f, waveform::soft_square, 6.0f, 0.06f});
    add_tone(w, {0.0f, 1.3f, 87.0f, 131.0f, 0.3f, 0.3f, 0.0f, waveform::soft_square, 5.0f, 0.05f});
    add_noise(w, {0.0f, 1.3f, 300.0f, 500.0f, 1.5f, 0.5f, 0.3f, 0.0f}, random);
    // Fade the held growl out over its last half.
    for (size_t i = w.size() / 2; i < w.size(); ++i) {
        w[i] *= static_cast<float>(w.size() - i) / (w.size() - w.size() / 2);
    }
    finish(w, effect_peak);
    return w;
}

}  // namespace

bool make_sounds(const std::string& dir) {
    typedef wave (*maker)();
    const maker makers[] = {make_click,       make_spray,        make_bomb,
                            make_high_score,  make_game_start,   make_game_over,
                            make_bomb_bonus,  make_health_bonus, make_bonus_arrives,
                            make_enemy_death, make_chaser_bite,  make_crosser_arrives};
    bool ok = true;
    for (int slot = 0; slot < catalogue_sound_count; ++slot) {
        ok = write_wav(dir + "/" + sound_file(slot), synth_rate, makers[slot]()) && ok;
    }
    return ok;
}
