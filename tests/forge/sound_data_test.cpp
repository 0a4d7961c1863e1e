// The forged sound effects: a format SDL_mixer loads, short, below full scale,
// clean ends, and a spray loop that joins without a click.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <string>

#include "data_files.h"
#include "engine/engine.h"
#include "engine/mixer_format.h"
#include "sdl_fixture.h"

namespace {

const int spray_slot = 1;
const float peak_limit = 0.708f;  // -3 dB below full scale

class sound_data_test : public ::testing::Test {
protected:
    void SetUp() override { listing_ = read_catalogue(data_path("datalist")); }
    catalogue_listing listing_;
};

TEST_F(sound_data_test, twelve_short_clean_effects_in_slots_0_to_11) {
    ASSERT_EQ(listing_.sounds.size(), 12u);
    for (int slot = 0; slot < 12; ++slot) {
        const catalogue_line& line = listing_.sounds[slot];
        SCOPED_TRACE(line.file);
        EXPECT_EQ(line.slot, slot);
        wav_data wav = read_wav(data_path(line.file));
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.rate, mixer_rate);
        EXPECT_EQ(wav.bits, 16);
        ASSERT_GE(wav.channels, 1);
        ASSERT_LE(wav.channels, 2);
        const float seconds = wav.samples.size() / float(wav.channels * wav.rate);
        EXPECT_GE(seconds, 0.03f);
        EXPECT_LE(seconds, 1.5f);

        float peak = 0.0f;
        double sum = 0.0;
        for (float s : wav.samples) {
            peak = std::max(peak, fabsf(s));
            sum += s;
        }
        EXPECT_LE(peak, peak_limit) << "too loud or clipped";
        EXPECT_GE(peak, 0.2f) << "too quiet";
        EXPECT_LT(fabs(sum / wav.samples.size()), 0.01) << "DC offset";

        if (slot != spray_slot) {
            // Soft ends: no click when the sound starts or is cut.
            EXPECT_LE(fabsf(wav.samples.front()), 0.02f);
            EXPECT_LE(fabsf(wav.samples.back()), 0.02f);
        }
    }
}

TEST_F(sound_data_test, spray_loop_joins_without_a_jump) {
    wav_data wav = read_wav(data_path(listing_.sounds[spray_slot].file));
    ASSERT_TRUE(wav.ok);
    ASSERT_EQ(wav.channels, 1);
    const std::vector<float>& s = wav.samples;
    ASSERT_GT(s.size(), 1000u);
    // The step from the last sample back to the first must look like any
    // step inside the hiss, not like an edge.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(fabsf(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    float typical_high = steps[steps.size() * 99 / 100];
    EXPECT_LE(fabsf(s.front() - s.back()), typical_high);
    // And the loudness at the join matches the loudness inside.
    auto rms = [&](size_t from, size_t count) {
        double e = 0.0;
        for (size_t i = from; i < from + count; ++i)
            e += s[i] * s[i];
        return sqrt(e / count);
    };
    const size_t window = s.size() / 20;
    double middle = rms(s.size() / 2 - window / 2, window);
    EXPECT_NEAR(rms(0, window), middle, middle * 0.35);
    EXPECT_NEAR(rms(s.size() - window, window), middle, middle * 0.35);
}

TEST_F(sound_data_test, mixer_loads_every_effect) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    }
    int rate;
    Uint16 format;
    int channels;
    if (!Mix_QuerySpec(&rate, &format, &channels)) {
        ASSERT_EQ(open_game_mixer(), 0) << SDL_GetError();
    }
    for (const catalogue_line& line : listing_.sounds) {
        Mix_Chunk* chunk = Mix_LoadWAV(data_path(line.file).c_str());
        ASSERT_NE(chunk, nullptr) << line.file << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
    }
}

}  // namespace
