// A few sound-synthesis parts for the forge: oscillators with gliding pitch,
// envelopes, simple filters and the finishing steps that keep every effect
// clean (no DC, no clicks at the ends, peaks safely below full scale).
#pragma once

#include <vector>

#include "engine/mixer_format.h"
#include "prng.h"

// Sounds are made at the rate the game's mixer plays, so none is resampled.
enum { synth_rate = mixer_rate };

using wave = std::vector<float>;

// A silent wave of the given length.
wave silence(float seconds);

enum class waveform { sine, triangle, soft_square };

// One note: pitch glides exponentially from `from_hz` to `to_hz` over its
// length; loudness rises over `attack` seconds and then decays with time
// constant `decay` (seconds; 0 holds it up to a short release at the end).
struct tone {
    float start = 0.0f;
    float length = 0.1f;
    float from_hz = 440.0f;
    float to_hz = 440.0f;
    float amplitude = 0.5f;
    float attack = 0.005f;
    float decay = 0.0f;
    waveform form = waveform::sine;
    float vibrato_hz = 0.0f;     // pitch wobble rate
    float vibrato_depth = 0.0f;  // as a fraction of the pitch
};

void add_tone(wave& out, const tone& t);

// A frequency-modulated bell: modulator at `ratio` times the pitch, with a
// modulation index that decays from `index` to a tenth of it.
void add_bell(wave& out, float start, float length, float hz, float ratio, float index,
              float amplitude, float decay);

// Band-limited noise: white noise through a resonant filter whose centre
// glides from `from_hz` to `to_hz`; `q` around 0.5 (wide) to 5 (narrow).
// Loudness as in `tone`.
struct noise_burst {
    float start = 0.0f;
    float length = 0.1f;
    float from_hz = 1000.0f;
    float to_hz = 1000.0f;
    float q = 0.7f;
    float amplitude = 0.5f;
    float attack = 0.002f;
    float decay = 0.05f;
    bool low_pass = false;  // true: keep everything below the centre
};

void add_noise(wave& out, const noise_burst& n, random_stream& random);

// Removes DC, fades both ends over a few milliseconds and scales the peak to
// `peak` (0.63 is about -4 dB below full scale).
void finish(wave& w, float peak);

// Scales the peak to `peak` without touching the ends (for loops).
void normalise(wave& w, float peak);

// Removes DC with a gentle high-pass.
void remove_dc(wave& w);
