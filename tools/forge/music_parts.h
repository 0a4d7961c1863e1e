// The instruments and the desk of the forge's music: each instrument adds its
// notes to a mono track; the desk filters tracks, echoes them, pans them into
// a stereo mix and folds the mix into a seamless loop.
#pragma once

#include <stddef.h>

#include "prng.h"
#include "synth.h"

// A MIDI note number's pitch in Hz (69 is A4, 440 Hz).
float note_hz(int note);

// The beat grid of a piece: sixteen steps a bar.
struct beat_grid {
    float beats_per_minute = 120.0f;
    int bars = 32;

    float step_seconds() const { return 15.0f / beats_per_minute; }
    float bar_seconds() const { return 16.0f * step_seconds(); }
    // Seconds at `step` (sixteenths, may be fractional) of bar `bar`.
    float at(int bar, float step) const { return (16.0f * bar + step) * step_seconds(); }
    float length() const { return bars * bar_seconds(); }
};

// Percussion, all of it synthesised: a deep thump, a snapping membrane, a
// closed or open hiss and a soft shaker.
void add_kick(wave& w, float start, float amplitude);
void add_snare(wave& w, float start, float amplitude, random_stream& random);
void add_hat(wave& w, float start, float amplitude, float decay, random_stream& random);
void add_shaker(wave& w, float start, float amplitude, random_stream& random);

// A bubble: a sine that glides up into its pitch and pops, with a glassy
// overtone; the petri dish's signature sound.
void add_bubble(wave& w, float start, float hz, float amplitude);

// A round bass note with a sine an octave below.
void add_bass(wave& w, float start, float length, float hz, float amplitude);

// A singing lead: a triangle with vibrato that slides from `from_hz`.
void add_lead(wave& w, float start, float length, float from_hz, float hz, float amplitude);

// A soft bell for melodies in the calm piece.
void add_chime(wave& w, float start, float length, float hz, float amplitude);

// A slow pad: each note twice, slightly detuned, swelling in and dying away.
void add_pad(wave& w, float start, float length, const int* notes, int count, float amplitude);

// One-pole low-pass at `hz`.
void low_pass(wave& w, float hz);

// A feedback echo: every `delay` seconds the sound comes back `feedback`
// times as loud.
void add_echo(wave& w, float delay, float feedback);

// Two channels of a piece.
struct stereo_mix {
    wave left;
    wave right;
};

// Adds `track` at `gain`, placed at `pan` (-1 left, 0 centre, 1 right) with
// equal power.
void mix_in(stereo_mix& mix, const wave& track, float gain, float pan);

// Cuts the mix to `loop` samples and adds whatever rang on past the end to
// its head, as it sounds when the piece starts over: the loop joins without
// a seam. Every effect before it must be linear and time-invariant.
void fold_loop(stereo_mix& mix, size_t loop);

// Scales both channels together so that the louder peak is `peak`.
void normalise_mix(stereo_mix& mix, float peak);
