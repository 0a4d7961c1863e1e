// The game's two pieces of music, composed here note by note and rendered
// with the forge's own instruments (music_parts.h):
//   menu: "Agar Drift", 96 beats a minute in D minor, 32 bars (80 s): slow
//         pads, bubbles rising through an echo, a soft pulse, a chiming tune.
//   game: "Culture Rush", 128 beats a minute in A minor, 40 bars (75 s): a
//         bass pulsing in octaves, four to the floor, bubbling arpeggios and
//         a singing lead; a calmer, eerie stretch in its middle.
// Both loop without a seam (fold_loop) and stay well below the sound
// effects, so that a spray or a bite always cuts through.
#include <stdio.h>

#include "engine/music_files.h"
#include "file_writers.h"
#include "forge.h"
#include "music_parts.h"

namespace {

// The louder channel's peak; the pieces' loudness then sits some 10 dB below
// the spray's (figures in the README).
const float music_peak = 0.22f;
// Time after a loop's last bar for the notes, echoes and pads to die away.
const float ring_out = 6.0f;

// One note of a tune: where it starts (bar, sixteenth), how many sixteenths
// it lasts and its MIDI number.
struct tune_note {
    int bar;
    int step;
    int length;
    int note;
};

// A chord for the pads, its bass root and the tones the arpeggios take.
struct chord {
    int root;      // bass note
    int tones[3];  // pad voicing, low to high
};

// ---- Agar Drift ----------------------------------------------------------

const chord drift_chords[8] = {
    {38, {62, 65, 69}},  // Dm
    {34, {58, 62, 65}},  // Bb
    {31, {58, 62, 67}},  // Gm
    {33, {57, 61, 64}},  // A
    {38, {62, 65, 69}},  // Dm
    {29, {57, 60, 65}},  // F
    {31, {55, 58, 62}},  // Gm
    {33, {55, 58, 61}},  // A7 with a flat ninth: the eerie turn home
};

const tune_note drift_tune[] = {
    {0, 0, 6, 69},  {0, 6, 2, 65}, {0, 8, 4, 64},  {0, 12, 4, 62}, {1, 0, 8, 65},  {1, 8, 4, 74},
    {1, 12, 4, 72}, {2, 0, 6, 70}, {2, 6, 2, 69},  {2, 8, 8, 67},  {3, 0, 4, 64},  {3, 4, 8, 73},
    {3, 12, 4, 69}, {4, 0, 6, 74}, {4, 6, 2, 76},  {4, 8, 4, 77},  {4, 12, 2, 76}, {4, 14, 2, 74},
    {5, 0, 8, 72},  {5, 8, 4, 69}, {5, 12, 4, 65}, {6, 0, 4, 67},  {6, 4, 4, 70},  {6, 8, 4, 74},
    {6, 12, 4, 79}, {7, 0, 4, 70}, {7, 4, 12, 69},
};

void drift_rhythm(const beat_grid& grid, int bar, wave& drums, random_stream& random) {
    const int section = bar / 8;
    const bool last_bars = bar >= 30;  // thins out into the quiet start
    for (int step = 2; step < 16; step += 4)
        add_shaker(drums, grid.at(bar, step), section == 0 ? 0.16f : 0.22f, random);
    if (section == 0 || last_bars)
        return;
    add_kick(drums, grid.at(bar, 0), 0.8f);
    if (bar % 2 == 1)
        add_kick(drums, grid.at(bar, 10), 0.5f);
    if (section >= 2) {
        add_snare(drums, grid.at(bar, 8), 0.35f, random);
        for (int step = 0; step < 16; step += 2)
            add_hat(drums, grid.at(bar, step + 1), 0.12f, 0.018f, random);
    }
}

void drift_bass_and_pads(const beat_grid& grid, int bar, wave& bass, wave& pads) {
    const chord& c = drift_chords[bar % 8];
    const float start = grid.at(bar, 0);
    add_pad(pads, start, grid.bar_seconds() * 1.15f, c.tones, 3, 0.09f);
    const float root = note_hz(c.root);
    if (bar < 8 || bar >= 30) {
        add_bass(bass, start, grid.bar_seconds() * 0.95f, root, 0.55f);
        return;
    }
    // A heartbeat: root, root, octave, fifth.
    const int steps[4] = {0, 6, 8, 12};
    const float pitches[4] = {root, root, root * 2.0f, root * 1.4983f};
    for (int i = 0; i < 4; ++i)
        add_bass(bass, grid.at(bar, steps[i]), grid.step_seconds() * 3.5f, pitches[i], 0.5f);
}

void drift_bubbles(const beat_grid& grid, int bar, wave& bubbles, random_stream& random) {
    const chord& c = drift_chords[bar % 8];
    const int pattern[8] = {0, 1, 2, 1, 2, 0, 2, 1};
    const bool busy = bar >= 8 && bar < 30;
    for (int i = 0; i < 8; ++i) {
        // Some bubbles stay away, so that they rise irregularly.
        if (random.uniform() < (busy ? 0.15f : 0.45f))
            continue;
        const int octave = (i % 4 == 3) ? 24 : 12;
        add_bubble(bubbles, grid.at(bar, 2.0f * i), note_hz(c.tones[pattern[i]] + octave), 0.3f);
        if (busy && random.uniform() < 0.25f) {
            add_bubble(bubbles, grid.at(bar, 2.0f * i + 1.0f),
                       note_hz(c.tones[pattern[(i + 3) % 8]] + 24), 0.16f);
        }
    }
}

void drift_tune_in(const beat_grid& grid, int first_bar, int transpose, wave& tune) {
    for (const tune_note& n : drift_tune) {
        const float start = grid.at(first_bar + n.bar, n.step);
        add_chime(tune, start, n.length * grid.step_seconds() * 1.4f, note_hz(n.note + transpose),
                  0.3f);
    }
}

stereo_mix compose_drift() {
    beat_grid grid;
    grid.beats_per_minute = 96.0f;
    grid.bars = 32;
    random_stream random(101);
    wave drums, bass, pads, bubbles, tune;
    for (int bar = 0; bar < grid.bars; ++bar) {
        drift_rhythm(grid, bar, drums, random);
        drift_bass_and_pads(grid, bar, bass, pads);
        drift_bubbles(grid, bar, bubbles, random);
    }
    drift_tune_in(grid, 16, 0, tune);
    drift_tune_in(grid, 24, 12, tune);
    low_pass(pads, 1400.0f);
    low_pass(bass, 900.0f);
    add_echo(bubbles, grid.step_seconds() * 3.0f, 0.38f);
    add_echo(tune, grid.step_seconds() * 6.0f, 0.3f);
    for (wave* track : {&drums, &bass, &pads, &bubbles, &tune})
        track->resize(static_cast<size_t>((grid.length() + ring_out) * synth_rate), 0.0f);

    stereo_mix mix;
    mix_in(mix, drums, 0.6f, 0.0f);
    mix_in(mix, bass, 0.45f, 0.0f);
    mix_in(mix, pads, 0.5f, -0.35f);
    mix_in(mix, pads, 0.5f, 0.35f);
    mix_in(mix, bubbles, 0.9f, 0.6f);
    mix_in(mix, tune, 0.9f, -0.25f);
    fold_loop(mix, static_cast<size_t>(grid.length() * synth_rate));
    normalise_mix(mix, music_peak);
    return mix;
}

// ---- Culture Rush --------------------------------------------------------

const chord rush_chords[8] = {
    {33, {57, 60, 64}},  // Am
    {29, {57, 60, 65}},  // F
    {38, {57, 62, 65}},  // Dm
    {40, {56, 59, 64}},  // E, with the raised seventh of the minor key
    {33, {57, 60, 64}},  // Am
    {31, {55, 59, 62}},  // G
    {29, {57, 60, 65}},  // F
    {40, {56, 59, 64}},  // E
};

const tune_note rush_tune[] = {
    {0, 0, 2, 69},  {0, 2, 2, 72},  {0, 4, 4, 76},  {0, 8, 2, 74},  {0, 10, 2, 72}, {0, 12, 2, 71},
    {0, 14, 2, 72}, {1, 0, 6, 69},  {1, 6, 2, 65},  {1, 8, 4, 69},  {1, 12, 4, 72}, {2, 0, 4, 74},
    {2, 4, 4, 77},  {2, 8, 2, 76},  {2, 10, 2, 74}, {2, 12, 2, 72}, {2, 14, 2, 74}, {3, 0, 4, 71},
    {3, 4, 4, 68},  {3, 8, 4, 64},  {3, 12, 4, 68}, {4, 0, 2, 69},  {4, 2, 2, 76},  {4, 4, 4, 81},
    {4, 8, 2, 79},  {4, 10, 2, 77}, {4, 12, 4, 76}, {5, 0, 4, 74},  {5, 4, 4, 71},  {5, 8, 4, 67},
    {5, 12, 4, 71}, {6, 0, 4, 72},  {6, 4, 2, 69},  {6, 6, 2, 72},  {6, 8, 4, 77},  {6, 12, 2, 76},
    {6, 14, 2, 74}, {7, 0, 6, 76},  {7, 6, 2, 74},  {7, 8, 2, 71},  {7, 10, 2, 68}, {7, 12, 4, 64},
};

// The eerie middle: long notes that slide into each other.
const tune_note rush_glide[] = {
    {0, 0, 16, 76}, {1, 0, 16, 77}, {2, 0, 12, 74}, {2, 12, 4, 76}, {3, 0, 16, 71},
    {4, 0, 16, 72}, {5, 0, 16, 74}, {6, 0, 8, 77},  {6, 8, 8, 76},  {7, 0, 16, 68},
};

// Bars 0-3 an opening, 4-11 the groove, 12-19 the tune, 20-27 the eerie
// middle, 28-35 the tune an octave up, 36-39 the groove with a drum roll.
bool rush_is_middle(int bar) {
    return bar >= 20 && bar < 28;
}

void rush_rhythm(const beat_grid& grid, int bar, wave& drums, random_stream& random) {
    for (int step = 0; step < 16; step += 4)
        add_hat(drums, grid.at(bar, step + 2), 0.2f, 0.02f, random);
    if (bar < 4)
        return;
    if (rush_is_middle(bar)) {
        add_kick(drums, grid.at(bar, 0), 0.6f);
        add_snare(drums, grid.at(bar, 8), 0.2f, random);
        return;
    }
    for (int step = 0; step < 16; step += 4)
        add_kick(drums, grid.at(bar, step), 0.9f);
    add_snare(drums, grid.at(bar, 4), 0.5f, random);
    add_snare(drums, grid.at(bar, 12), 0.5f, random);
    if (bar >= 12) {
        for (int step = 1; step < 16; step += 2)
            add_hat(drums, grid.at(bar, step), 0.08f, 0.012f, random);
    }
    if (bar == 39 || bar == 19) {
        for (int step = 13; step < 16; ++step)
            add_snare(drums, grid.at(bar, step), 0.25f + 0.08f * (step - 13), random);
    }
}

void rush_bass_and_pads(const beat_grid& grid, int bar, wave& bass, wave& pads) {
    const chord& c = rush_chords[bar % 8];
    const float root = note_hz(c.root);
    if (rush_is_middle(bar)) {
        add_pad(pads, grid.at(bar, 0), grid.bar_seconds() * 1.2f, c.tones, 3, 0.1f);
        add_bass(bass, grid.at(bar, 0), grid.bar_seconds() * 0.9f, root, 0.5f);
        return;
    }
    if (bar >= 12)
        add_pad(pads, grid.at(bar, 0), grid.bar_seconds(), c.tones, 3, 0.05f);
    // The pulse: eighths bouncing between the root and its octave.
    const float level = bar < 4 ? 0.3f : 0.5f;
    for (int step = 0; step < 16; step += 2) {
        const float hz = (step % 4 == 2) ? root * 2.0f : root;
        add_bass(bass, grid.at(bar, step), grid.step_seconds() * 1.7f, hz, level);
    }
}

void rush_arpeggio(const beat_grid& grid, int bar, wave& even, wave& odd) {
    const chord& c = rush_chords[bar % 8];
    const int order[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 4, 5, 4, 2, 1, 2};
    const float level = rush_is_middle(bar) ? 0.12f : 0.2f;
    for (int step = 0; step < 16; ++step) {
        if (rush_is_middle(bar) && step % 2 == 1)
            continue;
        // Two octaves of chord tones: index 3 to 5 are the first three an octave up.
        const int index = order[step];
        const int note = c.tones[index % 3] + 12 * (index / 3) + 12;
        add_bubble(step % 2 == 0 ? even : odd, grid.at(bar, step), note_hz(note), level);
    }
}

void rush_lead(const beat_grid& grid, int first_bar, const tune_note* notes, int count,
               int transpose, float level, wave& lead) {
    int previous = notes[0].note + transpose;
    for (int i = 0; i < count; ++i) {
        const tune_note& n = notes[i];
        const int note = n.note + transpose;
        const float length = n.length * grid.step_seconds();
        // Long notes slide in from the one before; short ones are struck.
        const float from = n.length >= 8 ? note_hz(previous) : note_hz(note);
        add_lead(lead, grid.at(first_bar + n.bar, n.step), length, from, note_hz(note), level);
        previous = note;
    }
}

stereo_mix compose_rush() {
    beat_grid grid;
    grid.beats_per_minute = 128.0f;
    grid.bars = 40;
    random_stream random(202);
    wave drums, bass, pads, even, odd, lead;
    for (int bar = 0; bar < grid.bars; ++bar) {
        rush_rhythm(grid, bar, drums, random);
        rush_bass_and_pads(grid, bar, bass, pads);
        rush_arpeggio(grid, bar, even, odd);
    }
    const int tune_count = sizeof rush_tune / sizeof rush_tune[0];
    const int glide_count = sizeof rush_glide / sizeof rush_glide[0];
    rush_lead(grid, 12, rush_tune, tune_count, 0, 0.3f, lead);
    rush_lead(grid, 20, rush_glide, glide_count, 0, 0.22f, lead);
    rush_lead(grid, 28, rush_tune, tune_count, 12, 0.22f, lead);
    low_pass(bass, 1100.0f);
    low_pass(pads, 1600.0f);
    add_echo(even, grid.step_seconds() * 3.0f, 0.3f);
    add_echo(odd, grid.step_seconds() * 3.0f, 0.3f);
    add_echo(lead, grid.step_seconds() * 4.0f, 0.22f);
    for (wave* track : {&drums, &bass, &pads, &even, &odd, &lead})
        track->resize(static_cast<size_t>((grid.length() + ring_out) * synth_rate), 0.0f);

    stereo_mix mix;
    mix_in(mix, drums, 0.7f, 0.0f);
    mix_in(mix, bass, 0.45f, 0.0f);
    mix_in(mix, pads, 0.45f, -0.4f);
    mix_in(mix, pads, 0.45f, 0.4f);
    mix_in(mix, even, 0.8f, -0.55f);
    mix_in(mix, odd, 0.8f, 0.55f);
    mix_in(mix, lead, 0.8f, 0.1f);
    fold_loop(mix, static_cast<size_t>(grid.length() * synth_rate));
    normalise_mix(mix, music_peak);
    return mix;
}

}  // namespace

bool make_music(const std::string& dir) {
    typedef stereo_mix (*composer)();
    const composer composers[music_piece_count] = {compose_drift, compose_rush};
    const char* const titles[music_piece_count] = {"Agar Drift", "Culture Rush"};
    bool ok = true;
    for (int piece = 0; piece < music_piece_count; ++piece) {
        const stereo_mix mix = composers[piece]();
        ogg_settings settings;
        settings.quality = 0.1f;
        settings.serial = 0x56580000 + piece;
        settings.title = titles[piece];
        ok = write_ogg(dir + "/" + music_files[piece], synth_rate, mix.left, mix.right, settings) &&
             ok;
    }
    return ok;
}
