// The forged music: two pieces of stereo Ogg Vorbis at the mixer's rate, each
// over a minute, joining without a click where they loop, well under the
// sound effects, and loaded by SDL_mixer through the media check; and the
// player that changes between them, step by step on a fake seam.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <math.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "data_files.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/media_check.h"
#include "engine/mixer_format.h"
#include "engine/music_player.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

// A whole piece decoded with libvorbisfile, one vector a channel.
struct decoded_piece {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples[2];
};

decoded_piece decode(const std::string& path) {
    decoded_piece piece;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return piece;
    const vorbis_info* info = ov_info(&file, -1);
    piece.channels = info->channels;
    piece.rate = info->rate;
    piece.ok = info->channels == 2;
    int section = 0;
    float** pcm = nullptr;
    long frames;
    while (piece.ok && (frames = ov_read_float(&file, &pcm, 4096, &section)) != 0) {
        if (frames < 0) {
            piece.ok = false;
            break;
        }
        for (int c = 0; c < 2; ++c)
            piece.samples[c].insert(piece.samples[c].end(), pcm[c], pcm[c] + frames);
    }
    ov_clear(&file);
    return piece;
}

// Each piece decoded once for all the tests of the process.
const decoded_piece& decoded(int which) {
    static decoded_piece pieces[music_piece_count];
    static bool done[music_piece_count] = {};
    if (!done[which]) {
        pieces[which] = decode(data_path(music_files[which]));
        done[which] = true;
    }
    return pieces[which];
}

double rms_db(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return 10.0 * log10(sum / samples.size());
}

class music_data_test : public ::testing::TestWithParam<int> {};

TEST_P(music_data_test, is_stereo_ogg_vorbis_of_over_a_minute_below_full_scale) {
    const decoded_piece& piece = decoded(GetParam());
    ASSERT_TRUE(piece.ok);
    EXPECT_EQ(piece.rate, mixer_rate) << "played without resampling";
    const double seconds = static_cast<double>(piece.samples[0].size()) / piece.rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    for (const std::vector<float>& channel : piece.samples) {
        float peak = 0.0f;
        for (float s : channel)
            peak = std::max(peak, fabsf(s));
        EXPECT_LE(peak, 0.35f);
        EXPECT_GE(peak, 0.1f) << "not silence";
    }
}

// Where the piece starts over, the step from its last sample to its first is
// no larger than the steps the music itself takes around there, and sound
// goes on through the seam: no click, no gap.
TEST_P(music_data_test, loops_without_a_click_or_a_gap) {
    const decoded_piece& piece = decoded(GetParam());
    ASSERT_TRUE(piece.ok);
    const size_t window = 2048;
    for (const std::vector<float>& x : piece.samples) {
        ASSERT_GT(x.size(), 4 * window);
        float largest_step = 0.0f;
        for (size_t i = 0; i + 1 < window; ++i) {
            largest_step = std::max(largest_step, fabsf(x[i + 1] - x[i]));
            largest_step = std::max(largest_step, fabsf(x[x.size() - 1 - i] - x[x.size() - 2 - i]));
        }
        const float seam = fabsf(x.front() - x.back());
        EXPECT_LE(seam, largest_step) << "a click where the loop starts over";
        const std::vector<float> head(x.begin(), x.begin() + window);
        const std::vector<float> tail(x.end() - window, x.end());
        EXPECT_GT(rms_db(head), -50.0) << "silence at the start";
        EXPECT_GT(rms_db(tail), -50.0) << "silence at the end";
    }
}

// The effects cut through: the piece's loudness is at least 8 dB under the
// spray's, the effect that plays longest.
TEST_P(music_data_test, stays_well_under_the_spray) {
    const decoded_piece& piece = decoded(GetParam());
    ASSERT_TRUE(piece.ok);
    const wav_data spray = read_wav(data_path("sfx/spray.wav"));
    ASSERT_TRUE(spray.ok);
    std::vector<float> both = piece.samples[0];
    both.insert(both.end(), piece.samples[1].begin(), piece.samples[1].end());
    const double music = rms_db(both);
    const double effect = rms_db(spray.samples);
    printf("%s: %.1f dB RMS, spray %.1f dB RMS\n", music_files[GetParam()], music, effect);
    EXPECT_LE(music, effect - 8.0);
}

TEST_P(music_data_test, loads_in_sdl_mixer_through_the_media_check) {
    ASSERT_EQ(open_headless_mixer(), 1);
    std::vector<uint8_t> bytes;
    Mix_Music* music = load_checked_music(data_path(music_files[GetParam()]).c_str(), bytes);
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG);
    EXPECT_FALSE(bytes.empty()) << "the bytes the mixer reads are kept";
    Mix_FreeMusic(music);
}

INSTANTIATE_TEST_SUITE_P(pieces, music_data_test, ::testing::Values(music_menu, music_game));

// ---- The player ---------------------------------------------------------------

// A run of the player: requests ("menu", "game", "silence"), passes ("u",
// an update), the end of a fade-out ("q") and shutdown ("f"); and the mixer
// calls it must make ("in:menu", "in:game", "out", "halt"). Fade-outs last
// until "q" says they are over.
struct player_case {
    const char* name;
    const char* steps;
    const char* calls;
};

void PrintTo(const player_case& c, std::ostream* os) {
    *os << c.name;
}

const player_case player_cases[] = {
    {"starts_the_piece_asked_for_once", "menu u u u", "in:menu"},
    {"does_nothing_before_an_update", "menu game", ""},
    {"waits_for_quiet_before_the_next_piece", "menu u game u u u q u u", "in:menu out in:game"},
    {"takes_back_a_piece_that_is_fading_out", "menu u game u menu u q u", "in:menu out in:menu"},
    {"fades_into_silence", "menu u silence u q u u", "in:menu out"},
    {"asked_twice_plays_on", "menu u menu u", "in:menu"},
    {"goes_straight_to_the_last_piece_asked_for", "menu u game silence menu game u q u",
     "in:menu out in:game"},
    {"halts_at_shutdown", "menu u f", "in:menu halt"},
    {"halts_a_fade_at_shutdown", "menu u game u f", "in:menu out halt"},
    {"has_nothing_to_halt_in_silence", "f", ""},
};

class music_player_test : public ::testing::TestWithParam<player_case> {
protected:
    void SetUp() override {
        ASSERT_EQ(open_headless_mixer(), 1);
        saved_audio_ok_ = engine_ctx().audio_ok;
        engine_ctx().audio_ok = 1;
        fake.music_fades_slowly = true;
    }
    void TearDown() override {
        player.free_all();
        engine_ctx().audio_ok = saved_audio_ok_;
    }
    // Loads the pieces from the forged data, where the game finds them.
    void load() {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(data_dir().c_str()), 0);
        err_ = stderr_of([this] { player.load(); });
        ASSERT_EQ(chdir(cwd), 0);
        menu_ = player.piece(music_menu);
        game_ = player.piece(music_game);
    }
    std::string calls() const {
        std::string out;
        for (const fake_platform::music_record& r : fake.music_calls) {
            if (!out.empty())
                out += " ";
            if (r.call == fake_platform::music_call::fade_in) {
                out += r.music == menu_ ? "in:menu" : r.music == game_ ? "in:game" : "in:?";
                EXPECT_EQ(r.loops, -1) << "every piece loops for ever";
                EXPECT_EQ(r.ms, static_cast<int>(music_player::fade_in_ms));
            } else if (r.call == fake_platform::music_call::fade_out) {
                out += "out";
                EXPECT_EQ(r.ms, static_cast<int>(music_player::fade_out_ms));
            } else {
                out += "halt";
            }
        }
        return out;
    }

    fake_platform fake;
    music_player player;
    std::string err_;
    // The pieces as loaded, to name the calls after shutdown too.
    Mix_Music* menu_ = nullptr;
    Mix_Music* game_ = nullptr;
    int saved_audio_ok_ = 0;
};

TEST_P(music_player_test, makes_its_calls) {
    load();
    ASSERT_EQ(err_, "");
    ASSERT_NE(menu_, nullptr);
    ASSERT_NE(game_, nullptr);
    std::istringstream steps(GetParam().steps);
    std::string step;
    while (steps >> step) {
        if (step == "menu")
            player.request(music_menu);
        else if (step == "game")
            player.request(music_game);
        else if (step == "silence")
            player.request(music_silence);
        else if (step == "u")
            player.update();
        else if (step == "q")
            fake.music_on = false;
        else if (step == "f")
            player.free_all();
        else
            FAIL() << "unknown step " << step;
    }
    EXPECT_EQ(calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(cases, music_player_test, ::testing::ValuesIn(player_cases), case_name());

// Without a mixer nothing is loaded, nothing is said and nothing is called.
TEST_F(music_player_test, stays_silent_without_the_mixer) {
    engine_ctx().audio_ok = 0;
    load();
    EXPECT_EQ(err_, "");
    EXPECT_EQ(player.piece(music_menu), nullptr);
    EXPECT_EQ(player.piece(music_game), nullptr);
    player.request(music_menu);
    player.update();
    player.free_all();
    EXPECT_TRUE(fake.music_calls.empty());
}

}  // namespace
