// Recording a game and playing it again: games played on the forged data by
// a scripted player through the scripted platform, recorded as the program
// records them, then replayed on a fresh game scene as `--verify` does.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/gamepad.h"
#include "fake_platform.h"
#include "game/game_scene.h"
#include "game/state_hash.h"
#include "gfx/font.h"
#include "replay/game_recorder.h"
#include "replay/replay_reader.h"
#include "replay/replay_run.h"
#include "scripted_player.h"
#include "sdl_fixture.h"

namespace {

class replay_game_test : public forged_data_test {
protected:
    static replay_outcome verify(const std::vector<uint8_t>& bytes) {
        replay_file file;
        std::string why;
        replay_outcome outcome;
        EXPECT_EQ(parse_replay(bytes.data(), bytes.size(), file, why), 1) << why;
        // Another machine: its own clock, pointer and keys, none of which
        // may reach the replayed game.
        seeded_platform elsewhere;
        elsewhere.clock = 123456;
        elsewhere.mouse_x = 3;
        elsewhere.keys[SDLK_s] = 1;
        srand(99);
        replay_game(file, false, replay_hooks(), outcome);
        return outcome;
    }

    // One game recorded from its start to its finish on a fresh scene: what
    // it came to and the file's bytes.
    struct recorded_game {
        std::vector<uint8_t> bytes;
        int score = 0;
        int frames = 0;
        uint64_t hash = 0;
        float player_x = 0;
        float player_y = 0;
    };

    // Plays up to `frames` frames with the scripted player on `p` (its clock
    // as the caller set it), the C library's generator seeded with `seed`.
    static recorded_game record_game(seeded_platform& p, unsigned seed, int frames,
                                     const play_style& style = play_style()) {
        srand(seed);
        std::unique_ptr<game_scene> g(new game_scene);
        game_recorder recorder;
        recorder.start(*g, nullptr);
        EXPECT_EQ(recorder.recording(), 1);
        recorded_game game;
        game.frames = play_scripted(p, recorder, *g, frames, style);
        recorder.finish(*g);
        EXPECT_EQ(recorder.recording(), 0);
        game.bytes = recorder.finished_bytes();
        game.score = g->score;
        game.hash = game_state_hash(*g);
        game.player_x = g->player.x;
        game.player_y = g->player.y;
        g->clear();
        return game;
    }

    // The record replays in step to the game's end: its score, frames and
    // state hash.
    static void expect_replays_to(const std::vector<uint8_t>& bytes, int score, int frames,
                                  uint64_t hash) {
        const replay_outcome outcome = verify(bytes);
        EXPECT_TRUE(outcome.desync.empty()) << outcome.desync;
        EXPECT_EQ(outcome.score, score);
        EXPECT_EQ(outcome.passes, static_cast<uint32_t>(frames));
        EXPECT_EQ(outcome.state_hash, hash);
        EXPECT_TRUE(outcome.matches);
    }
};

TEST_F(replay_game_test, a_recorded_game_replays_to_its_score_passes_and_state) {
    seeded_platform p;
    p.clock = 5000;
    const recorded_game game = record_game(p, 7, 2400);
    ASSERT_GT(game.score, 0) << "the scripted player should hit something";

    expect_replays_to(game.bytes, game.score, game.frames, game.hash);
}

TEST_F(replay_game_test, twenty_verifications_of_one_game_agree) {
    seeded_platform p;
    p.clock = 90000;
    const recorded_game game = record_game(p, 31, 900);
    const replay_outcome first = verify(game.bytes);
    ASSERT_TRUE(first.matches) << first.desync;
    for (int i = 0; i < 20; ++i) {
        const replay_outcome again = verify(game.bytes);
        EXPECT_EQ(again.score, first.score) << "verification " << i;
        EXPECT_EQ(again.passes, first.passes) << "verification " << i;
        EXPECT_EQ(again.state_hash, first.state_hash) << "verification " << i;
        EXPECT_TRUE(again.matches) << "verification " << i;
    }
}

// The second game of a run takes over the first one's timers (the next
// crosser, bonus and fire time); its replay on a fresh scene still agrees.
TEST_F(replay_game_test, a_second_game_of_a_run_replays_on_a_fresh_scene) {
    seeded_platform p;
    p.clock = 1000;
    srand(5);
    std::unique_ptr<game_scene> g(new game_scene);
    game_recorder recorder;
    recorder.start(*g, nullptr);
    play_scripted(p, recorder, *g, 700, play_style());
    recorder.finish(*g);
    g->clear();
    ASSERT_NE(g->next_bonus_time, 0u) << "the first game set the bonus timer";

    p.clock += 2000;  // the menus in between
    recorder.start(*g, nullptr);
    const int frames = play_scripted(p, recorder, *g, 500, play_style());
    recorder.finish(*g);
    const int score = g->score;
    g->clear();

    replay_file file;
    std::string why;
    const std::vector<uint8_t>& bytes = recorder.finished_bytes();
    ASSERT_EQ(parse_replay(bytes.data(), bytes.size(), file, why), 1) << why;
    EXPECT_NE(file.header.bonus_due, 0u);
    const replay_outcome outcome = verify(bytes);
    EXPECT_TRUE(outcome.matches) << outcome.desync;
    EXPECT_EQ(outcome.score, score);
    EXPECT_EQ(outcome.passes, static_cast<uint32_t>(frames));
}

// Pauses in a recorded game (P, then the loss of the input focus, each
// resumed with P) come from the events the passes took: the replay pauses
// at the same passes, its timers move on by the same paused time, and it
// ends in the same state.
TEST_F(replay_game_test, a_game_with_pauses_replays_to_the_same_state) {
    seeded_platform p;
    p.clock = 3000;
    srand(11);
    std::unique_ptr<game_scene> g(new game_scene);
    game_recorder recorder;
    recorder.start(*g, nullptr);
    play_style style;
    style.escape_at_end = false;
    int frames = play_scripted(p, recorder, *g, 400, style);
    SDL_Event press_p;
    memset(&press_p, 0, sizeof press_p);
    press_p.type = SDL_KEYDOWN;
    press_p.key.state = SDL_PRESSED;
    press_p.key.keysym.sym = SDLK_p;
    press_p.key.keysym.unicode = 'p';
    SDL_Event focus_lost;
    memset(&focus_lost, 0, sizeof focus_lost);
    focus_lost.type = SDL_ACTIVEEVENT;
    focus_lost.active.gain = 0;
    focus_lost.active.state = SDL_APPINPUTFOCUS;
    SDL_Event none;
    memset(&none, 0, sizeof none);
    const SDL_Event* pausing[] = {&press_p, &focus_lost};
    for (const SDL_Event* pause : pausing) {
        ASSERT_EQ(recorder.frame(*g, *pause), 0);
        ++frames;
        ASSERT_EQ(g->paused, 1);
        const int score = g->score;
        // Two seconds paused, one pass a 1/60 s.
        for (int i = 0; i < 120; ++i, ++frames) {
            p.clock += 16 + (i % 3 == 0);
            ASSERT_EQ(recorder.frame(*g, none), 0);
        }
        EXPECT_EQ(g->paused, 1);
        EXPECT_EQ(g->score, score) << "nothing happens while paused";
        ASSERT_EQ(recorder.frame(*g, press_p), 0);
        ++frames;
        EXPECT_EQ(g->paused, 0);
        style.first_frame = frames;
        style.escape_at_end = pause == &focus_lost;
        frames += play_scripted(p, recorder, *g, 400, style);
    }
    recorder.finish(*g);
    const int score = g->score;
    const uint64_t hash = game_state_hash(*g);
    g->clear();

    expect_replays_to(recorder.finished_bytes(), score, frames, hash);
}

// A game played with the gamepad alone: its walk and triggers reach the
// game through the seam's pad reading, so the replay (on a machine with no
// pad) walks, aims and fires the same.
TEST_F(replay_game_test, a_game_played_with_the_gamepad_replays_to_the_same_state) {
    seeded_platform p;
    p.clock = 4000;
    p.mouse_x = 20;
    p.mouse_y = 20;
    p.start_pad();
    play_style style;
    style.with_pad = true;
    const recorded_game game = record_game(p, 23, 1500, style);
    ASSERT_GT(game.score, 0) << "the pad's triggers should have hit something";
    ASSERT_TRUE(game.player_x != 320.0f || game.player_y != 240.0f)
        << "the left stick should have walked";

    game_pad.reset();
    expect_replays_to(game.bytes, game.score, game.frames, game.hash);
}

// A record changed after the game: the replay says it differs, never that
// it matches; the unchanged record still matches.
TEST_F(replay_game_test, a_changed_record_differs) {
    seeded_platform p;
    p.clock = 7000;
    const std::vector<uint8_t> good = record_game(p, 11, 600).bytes;
    replay_file file;
    std::string why;
    ASSERT_EQ(parse_replay(good.data(), good.size(), file, why), 1);
    const size_t version_end = 15 + file.header.build_version.size();

    struct change_case {
        const char* name;
        size_t at;
        uint8_t flip;
    };
    const change_case cases[] = {
        {"the seed", version_end, 0x01},
        {"the recorded score", version_end + 16, 0x04},
        {"the recorded state hash", version_end + 24, 0x80},
        {"the bonus timer taken over", version_end + 11, 0x40},
    };
    for (const change_case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] ^= c.flip;
        const replay_outcome outcome = verify(bad);
        EXPECT_FALSE(outcome.matches) << c.name;
    }
    const replay_outcome outcome = verify(good);
    EXPECT_TRUE(outcome.matches) << outcome.desync;
}

}  // namespace
