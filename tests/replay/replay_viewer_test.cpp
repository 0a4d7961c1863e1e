// The replay viewer driven pass by pass through the scripted platform: its
// keys, its pace at every speed, holding, starting again, the sound, the
// marks it draws and the line that ends a game the file misstates.
#include "replay/replay_viewer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/key_repeat_guard.h"
#include "engine/platform.h"
#include "game/game_scene.h"
#include "gfx/font.h"
#include "replay/game_recorder.h"
#include "replay/record_coding.h"
#include "scripted_player.h"
#include "sdl_fixture.h"

namespace {

class replay_viewer_test : public forged_data_test {
protected:
    // A game of up to `frames` frames recorded as the program records it, on
    // a fresh scene (the first game of a run), parsed back into `file_`.
    void record(unsigned seed, int frames, bool escape_at_end = true) {
        p_.clock = 4000;
        srand(seed);
        std::unique_ptr<game_scene> g(new game_scene);
        game_recorder recorder;
        recorder.start(*g, nullptr);
        play_style style;
        style.escape_at_end = escape_at_end;
        play_scripted(p_, recorder, *g, frames, style);
        recorder.finish(*g);
        g->clear();
        bytes_ = recorder.finished_bytes();
        parse();
    }

    void parse() {
        std::string why;
        ASSERT_EQ(parse_replay(bytes_.data(), bytes_.size(), file_, why), 1) << why;
    }

    // One pass of the watch, `ms` of real time after the one before.
    viewer_state pass(replay_viewer& viewer, uint32_t ms) {
        p_.clock += ms;
        return viewer.run_pass();
    }

    // Passes at 60 a second (16, 17, 17 ms) for `ms` of real time.
    void run_for(replay_viewer& viewer, int ms) {
        for (int spent = 0, i = 0; spent < ms; ++i) {
            const uint32_t step = i % 3 == 0 ? 16 : 17;
            pass(viewer, step);
            spent += static_cast<int>(step);
        }
    }

    // Records whose clock lies at most `recorded_ms` after the first frame's.
    uint32_t records_within(uint32_t recorded_ms) {
        const size_t at = file_.records_offset;
        record_decoder decoder(bytes_.data() + at, bytes_.size() - at, at,
                               file_.header.passes + 1ull);
        frame_input in;
        decoder.next(in);  // the start record
        uint32_t first = 0;
        uint32_t count = 0;
        while (decoder.next(in) == 1) {
            if (count == 0)
                first = in.clock;
            if (in.clock - first > recorded_ms)
                break;
            ++count;
        }
        return count;
    }

    // Plays the watch to its end at 60 passes a second; the passes it took.
    int run_to_end(replay_viewer& viewer) {
        int passes = 0;
        while (viewer.state() == viewer_playing || viewer.state() == viewer_paused) {
            pass(viewer, passes % 3 == 0 ? 16 : 17);
            ++passes;
            if (passes > 100000)
                break;
        }
        return passes;
    }

    seeded_platform p_;
    std::vector<uint8_t> bytes_;
    replay_file file_;
};

// Copies the pixels of one surface into another of the same size and format.
void copy_pixels(SDL_Surface* from, SDL_Surface* to) {
    for (int y = 0; y < from->h; ++y) {
        memcpy(static_cast<uint8_t*>(to->pixels) + y * to->pitch,
               static_cast<const uint8_t*>(from->pixels) + y * from->pitch,
               static_cast<size_t>(from->w) * from->format->BytesPerPixel);
    }
}

// A fingerprint of the playfield image's pixels.
uint64_t field_print() {
    SDL_Surface* field = engine_ctx().images[img_playfield];
    uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < field->h; ++y) {
        for (int x = 0; x < field->w; ++x) {
            h ^= read_pixel(field, x, y);
            h *= 1099511628211ull;
        }
    }
    return h;
}

TEST(replay_viewer_keys, each_key_asks_for_its_action) {
    const struct {
        SDLKey key;
        viewer_action action;
    } cases[] = {
        {SDLK_p, viewer_toggle_pause},   {SDLK_SPACE, viewer_toggle_pause},
        {SDLK_RIGHT, viewer_faster},     {SDLK_PLUS, viewer_faster},
        {SDLK_EQUALS, viewer_faster},    {SDLK_KP_PLUS, viewer_faster},
        {SDLK_LEFT, viewer_slower},      {SDLK_MINUS, viewer_slower},
        {SDLK_KP_MINUS, viewer_slower},  {SDLK_HOME, viewer_restart},
        {SDLK_ESCAPE, viewer_close},     {SDLK_w, viewer_no_action},
        {SDLK_RETURN, viewer_no_action}, {SDLK_END, viewer_no_action},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewer_action_of_key(c.key), c.action) << "key " << c.key;
}

TEST(replay_viewer_keys, the_speeds_go_from_half_to_eight_times) {
    const double expected[replay_speed_count] = {0.5, 1, 2, 4, 8};
    for (int i = 0; i < replay_speed_count; ++i) {
        EXPECT_DOUBLE_EQ(
            static_cast<double>(replay_speeds[i].numerator) / replay_speeds[i].denominator,
            expected[i])
            << replay_speeds[i].label;
    }
    EXPECT_STREQ(replay_speeds[replay_normal_speed].label, "1x");
}

// P holds the record where it is, however long the hold lasts; Space goes on.
TEST_F(replay_viewer_test, a_pause_holds_the_record_position) {
    record(21, 900);
    replay_viewer viewer(file_, false);
    run_for(viewer, 500);
    const uint32_t before = viewer.passes();
    ASSERT_GT(before, 20u);
    p_.push_key_down(SDLK_p);
    pass(viewer, 16);
    EXPECT_EQ(viewer.state(), viewer_paused);
    const uint32_t held = viewer.passes();
    EXPECT_LE(held, before + 1);
    run_for(viewer, 3000);
    EXPECT_EQ(viewer.passes(), held) << "a held watch plays no record";
    EXPECT_EQ(viewer.state(), viewer_paused);
    p_.push_key_down(SDLK_SPACE);
    run_for(viewer, 500);
    EXPECT_EQ(viewer.state(), viewer_playing);
    EXPECT_GT(viewer.passes(), held + 20);
}

// In one second of real time each speed plays the records of its share of
// recorded time: half a second at 1/2x, eight seconds at 8x.
TEST_F(replay_viewer_test, each_speed_plays_the_records_its_step_says) {
    record(7, 1500, false);
    ASSERT_EQ(file_.header.passes, 1500u) << "the scripted game must last 25 s";
    uint32_t played[replay_speed_count] = {};
    for (int speed = 0; speed < replay_speed_count; ++speed) {
        replay_viewer viewer(file_, false);
        // From 1x: - once for 1/2x, Right or + for the faster ones.
        for (int i = replay_normal_speed; i > speed; --i)
            p_.push_key_down(SDLK_MINUS);
        for (int i = replay_normal_speed; i < speed; ++i)
            p_.push_key_down(i % 2 ? SDLK_RIGHT : SDLK_PLUS);
        pass(viewer, 0);
        ASSERT_EQ(viewer.speed_index(), speed);
        const uint32_t at_start = viewer.passes();
        run_for(viewer, 1000);
        const replay_speed& s = replay_speeds[speed];
        played[speed] = viewer.passes() - at_start;
        const uint32_t expected = records_within(1000u * s.numerator / s.denominator);
        EXPECT_NEAR(static_cast<double>(played[speed]), static_cast<double>(expected), 1.0)
            << s.label;
    }
    // Against 1x (some 61 records a second in this game): the table's ratio.
    const double normal = played[replay_normal_speed];
    EXPECT_NEAR(normal, 61.0, 2.0);
    for (int speed = 0; speed < replay_speed_count; ++speed) {
        const replay_speed& s = replay_speeds[speed];
        const double ratio = static_cast<double>(s.numerator) / s.denominator;
        EXPECT_NEAR(played[speed] / normal, ratio, 0.04 * ratio) << s.label;
    }
}

TEST_F(replay_viewer_test, speeds_stop_at_both_ends_of_the_table) {
    record(5, 200);
    replay_viewer viewer(file_, false);
    for (int i = 0; i < 7; ++i)
        viewer.act(viewer_faster);
    EXPECT_EQ(viewer.speed_index(), replay_speed_count - 1);
    for (int i = 0; i < 7; ++i)
        viewer.act(viewer_slower);
    EXPECT_EQ(viewer.speed_index(), 0);
}

// However it is watched (held, hurried, slowed, started again), the game
// comes out as recorded: the same passes, score and state hash.
TEST_F(replay_viewer_test, every_way_of_watching_ends_in_the_recorded_state) {
    record(9, 1200);
    const struct {
        const char* name;
        SDLKey keys[6];
        int at_pass[6];
    } cases[] = {
        {"plain", {}, {}},
        {"held twice", {SDLK_p, SDLK_p, SDLK_SPACE, SDLK_SPACE}, {30, 200, 260, 262}},
        {"8x", {SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT}, {1, 2, 3}},
        {"1/2x then 4x", {SDLK_MINUS, SDLK_PLUS, SDLK_PLUS, SDLK_PLUS}, {5, 300, 301, 302}},
        {"started again", {SDLK_RIGHT, SDLK_HOME, SDLK_p, SDLK_p}, {10, 150, 160, 170}},
        {"again at the end", {SDLK_KP_PLUS, SDLK_KP_PLUS, SDLK_KP_PLUS, SDLK_HOME}, {1, 1, 1, 140}},
    };
    for (const auto& c : cases) {
        replay_viewer viewer(file_, false);
        int passes = 0;
        while (viewer.state() == viewer_playing || viewer.state() == viewer_paused) {
            for (int k = 0; k < 6; ++k) {
                if (c.keys[k] != SDLK_UNKNOWN && c.at_pass[k] == passes)
                    p_.push_key_down(c.keys[k]);
            }
            pass(viewer, passes % 3 == 0 ? 16 : 17);
            ASSERT_LT(++passes, 10000) << c.name;
        }
        EXPECT_EQ(viewer.state(), viewer_finished) << c.name;
        replay_outcome out;
        EXPECT_EQ(viewer.finish("game.vxr", out), 0) << c.name;
        EXPECT_TRUE(out.matches) << c.name << ": " << out.desync;
        EXPECT_EQ(out.passes, file_.header.passes) << c.name;
        EXPECT_EQ(out.state_hash, file_.header.state_hash) << c.name;
        EXPECT_EQ(out.score, file_.header.score) << c.name;
    }
}

// Home starts the game again on the field as it was: the marks the game
// painted into the playfield image go.
TEST_F(replay_viewer_test, home_starts_again_on_a_clean_field) {
    // The recording painted its marks into the field: the watch must start
    // on the field as the game found it.
    SDL_Surface* field = engine_ctx().images[img_playfield];
    SDL_Surface* pristine = SDL_ConvertSurface(field, field->format, SDL_SWSURFACE);
    ASSERT_NE(pristine, nullptr);
    record(9, 1200);
    copy_pixels(pristine, field);
    SDL_FreeSurface(pristine);
    const uint64_t clean = field_print();
    replay_viewer viewer(file_, false);
    viewer.act(viewer_faster);
    viewer.act(viewer_faster);
    run_for(viewer, 3000);
    ASSERT_GT(viewer.passes(), 300u);
    ASSERT_NE(field_print(), clean) << "the game should have left marks by now";
    p_.push_key_down(SDLK_HOME);
    pass(viewer, 16);
    EXPECT_LE(viewer.passes(), 1u) << "back at the start";
    EXPECT_EQ(viewer.state(), viewer_playing);
    EXPECT_EQ(viewer.speed_index(), 3) << "the speed stays";
    EXPECT_EQ(viewer.session().game()->score, 0);
    p_.push_key_down(SDLK_p);
    pass(viewer, 16);
    EXPECT_EQ(field_print(), clean);
}

namespace {

SDL_Event sdl_key(uint8_t type, SDLKey sym, uint16_t unicode) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

}  // namespace

// On the SDL seam, fed what sdl12-compat gave for a quick tap of Right and
// then of "-": Right's press and release in one look, then the runtime's
// repeats of the released Right. One step up and one down leave it at 1x.
TEST_F(replay_viewer_test, a_released_key_repeated_by_the_runtime_steps_once) {
    record(9, 600);
    assume_runtime_repeats_released_keys(1);
    set_platform(nullptr);
    SDL_Event drop;
    while (SDL_PeepEvents(&drop, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
    }
    replay_viewer viewer(file_, false);
    viewer.run_pass();
    const SDL_Event right_tap[] = {
        sdl_key(SDL_KEYDOWN, SDLK_RIGHT, 0), sdl_key(SDL_KEYUP, SDLK_RIGHT, 0),
        sdl_key(SDL_KEYDOWN, SDLK_RIGHT, 0), sdl_key(SDL_KEYDOWN, SDLK_RIGHT, 0),
        sdl_key(SDL_KEYDOWN, SDLK_RIGHT, 0)};
    for (SDL_Event e : right_tap)
        EXPECT_EQ(SDL_PushEvent(&e), 0);
    viewer.run_pass();
    const int after_right = viewer.speed_index();
    const SDL_Event minus_tap[] = {sdl_key(SDL_KEYDOWN, SDLK_MINUS, '-'),
                                   sdl_key(SDL_KEYUP, SDLK_MINUS, 0)};
    for (SDL_Event e : minus_tap)
        EXPECT_EQ(SDL_PushEvent(&e), 0);
    viewer.run_pass();
    const int after_minus = viewer.speed_index();
    set_platform(&p_);
    assume_runtime_repeats_released_keys(-1);
    EXPECT_EQ(after_right, replay_normal_speed + 1) << "Right steps once: 2x";
    EXPECT_EQ(after_minus, replay_normal_speed) << "- brings it back to 1x";
}

TEST_F(replay_viewer_test, escape_and_a_close_request_end_it_without_a_line) {
    record(9, 600);
    for (int i = 0; i < 2; ++i) {
        replay_viewer viewer(file_, false);
        run_for(viewer, 300);
        if (i == 0) {
            p_.push_key_down(SDLK_ESCAPE);
        } else {
            p_.push_quit();
        }
        EXPECT_EQ(pass(viewer, 16), viewer_closed);
        const uint32_t at = viewer.passes();
        EXPECT_EQ(pass(viewer, 16), viewer_closed);
        EXPECT_EQ(viewer.passes(), at);
        testing::internal::CaptureStderr();
        replay_outcome out;
        EXPECT_EQ(viewer.finish("game.vxr", out), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(out.stopped);
    }
}

// A header whose score the game does not reach: the watch plays to the end
// and says so, with status 1.
TEST_F(replay_viewer_test, an_unreached_score_ends_with_its_line_and_status_1) {
    record(9, 1200);
    const int reached = file_.header.score;
    ASSERT_GT(reached, 0);
    const size_t score_at = 35 + bytes_[18];
    const int32_t claimed = reached + 240;
    for (int i = 0; i < 4; ++i)
        bytes_[score_at + i] = static_cast<uint8_t>(static_cast<uint32_t>(claimed) >> (8 * i));
    parse();
    ASSERT_EQ(file_.header.score, claimed);
    replay_viewer viewer(file_, false);
    viewer.act(viewer_faster);
    run_to_end(viewer);
    EXPECT_EQ(viewer.state(), viewer_finished);
    testing::internal::CaptureStderr();
    replay_outcome out;
    EXPECT_EQ(viewer.finish("best.vxr", out), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "replay: best.vxr: the game reached " + std::to_string(reached) +
                  " points, the file says " + std::to_string(claimed) + "\n");
    EXPECT_FALSE(out.matches);
}

TEST_F(replay_viewer_test, the_end_line_names_what_came_out_otherwise) {
    record(9, 300);
    replay_outcome as_recorded;
    as_recorded.score = file_.header.score;
    as_recorded.passes = file_.header.passes;
    as_recorded.state_hash = file_.header.state_hash;
    EXPECT_EQ(viewer_end_line("a.vxr", file_, as_recorded), "");

    replay_outcome other_state = as_recorded;
    other_state.state_hash ^= 1;
    EXPECT_EQ(viewer_end_line("a.vxr", file_, other_state),
              "replay: a.vxr: the game came out otherwise than the file says (state hash "
              "differs)");
    replay_outcome left = other_state;
    left.stopped = true;
    EXPECT_EQ(viewer_end_line("a.vxr", file_, left), "") << "a watch left early says nothing";
    replay_outcome broken = as_recorded;
    broken.desync = "pass 12: the game had ended, the record goes on";
    EXPECT_EQ(viewer_end_line("a.vxr", file_, broken),
              "replay: a.vxr: pass 12: the game had ended, the record goes on");
}

// Sound at 1x only: hurried, slowed or held, the channels are halted and the
// game plays none; back at 1x it is heard again, and the viewer leaves the
// setting as it found it.
TEST_F(replay_viewer_test, the_game_is_heard_at_1x_only) {
    record(9, 300);
    engine_ctx().audio_ok = 1;
    {
        replay_viewer viewer(file_, false);
        EXPECT_EQ(engine_ctx().audio_ok, 1);
        const struct {
            viewer_action action;
            int heard;
        } steps[] = {
            {viewer_faster, 0}, {viewer_slower, 1},       {viewer_slower, 0},
            {viewer_faster, 1}, {viewer_toggle_pause, 0}, {viewer_toggle_pause, 1},
        };
        for (const auto& s : steps) {
            const size_t halts = p_.halts.size();
            viewer.act(s.action);
            EXPECT_EQ(engine_ctx().audio_ok, s.heard) << "after action " << s.action;
            if (!s.heard) {
                ASSERT_EQ(p_.halts.size(), halts + 1);
                EXPECT_EQ(p_.halts.back(), -1) << "every channel halted";
            }
        }
        viewer.act(viewer_faster);
        EXPECT_EQ(engine_ctx().audio_ok, 0);
    }
    EXPECT_EQ(engine_ctx().audio_ok, 1) << "the viewer puts the setting back";
}

// The first game of a run had its controls over the field; the record shows
// it by the timers it took over (none), and the watch shows them too.
TEST_F(replay_viewer_test, the_controls_show_over_a_first_game_only) {
    record(9, 300);
    replay_session first;
    first.start(file_, false);
    EXPECT_GT(first.game()->controls_left_ms, 0);

    // The same run's second game took over the first one's timers.
    srand(4);
    std::unique_ptr<game_scene> g(new game_scene);
    game_recorder recorder;
    recorder.start(*g, nullptr);
    play_scripted(p_, recorder, *g, 200, play_style());
    recorder.finish(*g);
    g->clear();
    recorder.start(*g, nullptr);
    play_scripted(p_, recorder, *g, 200, play_style());
    recorder.finish(*g);
    g->clear();
    bytes_ = recorder.finished_bytes();
    parse();
    replay_session second;
    second.start(file_, false);
    EXPECT_EQ(second.game()->controls_left_ms, 0);
}

// What a shown watch draws over the game: the progress bar at the bottom,
// filled as far as the game has come, and "Replay" at the top in white on
// black, with the keys under it while held.
TEST_F(replay_viewer_test, a_shown_watch_draws_its_bar_and_label) {
    record(9, 1200);
    replay_viewer viewer(file_, true);
    run_for(viewer, 5000);
    const uint32_t done = viewer.passes();
    ASSERT_GT(done, 250u);
    const int filled = static_cast<int>(640ull * done / file_.header.passes);
    const uint32_t amber = SDL_MapRGB(engine_ctx().screen->format, 255, 204, 51);
    const uint32_t dark = SDL_MapRGB(engine_ctx().screen->format, 32, 32, 32);
    for (int y = 476; y < 480; ++y) {
        EXPECT_EQ(read_pixel(engine_ctx().screen, 0, y), amber) << "row " << y;
        EXPECT_EQ(read_pixel(engine_ctx().screen, filled - 1, y), amber) << "row " << y;
        EXPECT_EQ(read_pixel(engine_ctx().screen, filled + 1, y), dark) << "row " << y;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 639, y), dark) << "row " << y;
    }
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    auto count_in = [](int x0, int y0, int w, int h, uint32_t pixel) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                n += read_pixel(engine_ctx().screen, x, y) == pixel;
        }
        return n;
    };
    const int label_white = count_in(220, 4, 200, gfx_ctx().font.height + 4, white);
    EXPECT_GT(label_white, 20) << "\"Replay\" in white";
    const int keys_row = 62;
    EXPECT_EQ(count_in(100, keys_row + 2, 440, gfx_ctx().font.height - 2, white), 0)
        << "no keys while it plays";

    p_.push_key_down(SDLK_p);
    pass(viewer, 16);
    EXPECT_GT(count_in(100, keys_row + 2, 440, gfx_ctx().font.height - 2, white), 20) << "the keys";
    const uint32_t red = SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0);
    EXPECT_GT(count_in(220, 4, 200, gfx_ctx().font.height + 4, red), 10) << "\"Paused\" in red";

    // The game's "health" takes the colour last set: still white.
    p_.push_key_down(SDLK_RIGHT);
    p_.push_key_down(SDLK_p);
    pass(viewer, 16);
    run_for(viewer, 200);
    EXPECT_GT(count_in(20, 10, 56, gfx_ctx().font.height - 1, white), 20) << "\"health\" in white";
}

}  // namespace
