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
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/gamepad.h"
#include "fake_platform.h"
#include "game/game_scene.h"
#include "game/state_hash.h"
#include "gfx/font.h"
#include "replay/game_recorder.h"
#include "replay/record_coding.h"
#include "replay/replay_cli.h"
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

    engine_ctx().game_pad.reset();
    expect_replays_to(game.bytes, game.score, game.frames, game.hash);
}

// The file of `good` with its header as `change` leaves it and its records
// as `change_record` leaves them (each record through the encoder again).
std::vector<uint8_t> rewritten(const std::vector<uint8_t>& good, void (*change)(vxr_header&),
                               void (*change_record)(uint32_t pass, frame_input&)) {
    replay_file file;
    std::string why;
    EXPECT_EQ(parse_replay(good.data(), good.size(), file, why), 1) << why;
    vxr_header header = file.header;
    if (change)
        change(header);
    const size_t at = file.records_offset;
    record_decoder decoder(good.data() + at, good.size() - at, at, header.passes + 1ull);
    record_encoder encoder;
    frame_input in;
    for (uint32_t pass = 0; decoder.next(in) == 1; ++pass) {
        if (change_record)
            change_record(pass, in);
        encoder.put(in);
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(vxr_file_bytes(header, encoder, out, why), 1) << why;
    return out;
}

// A file changed after the game, in its header or in one pass's record:
// the replay says it differs, never that it matches; the file written again
// unchanged still matches.
TEST_F(replay_game_test, a_changed_file_differs) {
    seeded_platform p;
    p.clock = 7000;
    const std::vector<uint8_t> good = record_game(p, 11, 600).bytes;
    struct change_case {
        const char* name;
        void (*header)(vxr_header&);
        void (*record)(uint32_t, frame_input&);
    };
    const change_case cases[] = {
        {"the seed", [](vxr_header& h) { h.seed ^= 1; }, nullptr},
        {"the recorded score", [](vxr_header& h) { h.score ^= 4; }, nullptr},
        {"the recorded state hash", [](vxr_header& h) { h.state_hash ^= 0x80; }, nullptr},
        {"the bonus timer taken over", [](vxr_header& h) { h.bonus_due ^= 0x40000000; }, nullptr},
        {"the crosser timer taken over", [](vxr_header& h) { h.crosser_due += 1; }, nullptr},
        {"the buttons of a few passes", nullptr,
         [](uint32_t pass, frame_input& in) {
             if (pass >= 300 && pass < 310)
                 in.mouse_buttons = 4;
         }},
        {"the pointer of a few passes", nullptr,
         [](uint32_t pass, frame_input& in) {
             if (pass >= 100 && pass < 400) {
                 in.pointer_x = 5;
                 in.mouse_buttons = 1;
             }
         }},
        {"a walking key in one pass", nullptr,
         [](uint32_t pass, frame_input& in) {
             if (pass == 200)
                 in.walk_keys ^= walk_left;
         }},
        {"a clock step of one pass", nullptr,
         [](uint32_t pass, frame_input& in) {
             if (pass >= 100)
                 in.clock += 1;
         }},
    };
    for (const change_case& c : cases) {
        const replay_outcome outcome = verify(rewritten(good, c.header, c.record));
        EXPECT_FALSE(outcome.matches) << c.name;
    }
    const std::vector<uint8_t> again = rewritten(good, nullptr, nullptr);
    EXPECT_EQ(again, good) << "the encoder writes the same file again";
    const replay_outcome outcome = verify(again);
    EXPECT_TRUE(outcome.matches) << outcome.desync;
}

// Drawing changes nothing of a game: the verifier, which draws nothing,
// ends in the state a shown replay ends in.
TEST_F(replay_game_test, a_replay_that_draws_ends_in_the_state_of_one_that_does_not) {
    seeded_platform p;
    p.clock = 2000;
    const recorded_game game = record_game(p, 3, 900);
    replay_file file;
    std::string why;
    ASSERT_EQ(parse_replay(game.bytes.data(), game.bytes.size(), file, why), 1) << why;
    replay_outcome unseen;
    replay_game(file, false, replay_hooks(), unseen);
    ASSERT_TRUE(unseen.matches) << unseen.desync;
    replay_outcome shown;
    replay_game(file, true, replay_hooks(), shown);
    EXPECT_TRUE(shown.matches) << shown.desync;
    EXPECT_EQ(shown.state_hash, unseen.state_hash);
}

// A record whose game ended before its last pass was made by another game.
TEST_F(replay_game_test, passes_after_the_game_ended_are_named) {
    seeded_platform p;
    p.clock = 7000;
    const recorded_game game = record_game(p, 11, 300);  // Escape in the last frame
    replay_file file;
    std::string why;
    ASSERT_EQ(parse_replay(game.bytes.data(), game.bytes.size(), file, why), 1) << why;
    // Five more quiet passes after the Escape.
    const size_t at = file.records_offset;
    record_decoder decoder(game.bytes.data() + at, game.bytes.size() - at, at,
                           file.header.passes + 1ull);
    record_encoder encoder;
    frame_input in;
    while (decoder.next(in) == 1)
        encoder.put(in);
    for (int i = 0; i < 5; ++i) {
        in.event = frame_event_none;
        in.clock += 16;
        encoder.put(in);
    }
    std::vector<uint8_t> longer;
    ASSERT_EQ(vxr_file_bytes(file.header, encoder, longer, why), 1) << why;
    const replay_outcome outcome = verify(longer);
    EXPECT_FALSE(outcome.matches);
    EXPECT_EQ(outcome.desync, "pass " + std::to_string(game.frames + 1) +
                                  ": the game had ended, the record goes on");
}

// The best game's file carries what its score shortcut sent, and --verify's
// second line gives it as the score server reads it.
TEST_F(replay_game_test, a_submission_rides_in_the_header_and_on_the_second_line) {
    seeded_platform p;
    p.clock = 1000;
    srand(4);
    std::unique_ptr<game_scene> g(new game_scene);
    game_recorder recorder;
    EXPECT_EQ(recorder.add_submission(vxr_submission()), 0) << "no finished game yet";
    recorder.start(*g, nullptr);
    play_scripted(p, recorder, *g, 200, play_style());
    ASSERT_EQ(recorder.finish(*g), 1);
    const std::vector<uint8_t> plain = recorder.finished_bytes();
    vxr_submission sent;
    sent.name = "Ann & Bo";
    sent.score = g->score;
    sent.rand = 4711;
    sent.check = "0123456789abcdef0123456789abcdef";
    ASSERT_EQ(recorder.add_submission(sent), 1);
    g->clear();
    const std::vector<uint8_t>& with = recorder.finished_bytes();
    EXPECT_GT(with.size(), plain.size());
    replay_file file;
    std::string why;
    ASSERT_EQ(parse_replay(with.data(), with.size(), file, why), 1) << why;
    ASSERT_TRUE(file.header.has_submission);
    EXPECT_EQ(file.header.submission.name, sent.name);
    EXPECT_EQ(file.header.submission.rand, 4711u);
    EXPECT_EQ(submission_line(file.header.submission),
              "submission player=Ann%20%26%20Bo&score=" + std::to_string(sent.score) +
                  "&rand=4711&check=0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(verify(with).matches);

    // A submission the file cannot hold (no name) leaves the plain file.
    testing::internal::CaptureStderr();
    EXPECT_EQ(recorder.add_submission(vxr_submission()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(recorder.finished_bytes(), plain);
}

}  // namespace
