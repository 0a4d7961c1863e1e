// The game screen and the end of a game: frame timing, the end test, ranking,
// the name typed into its row, "scores" and "The Best Players.url" byte for
// byte. A scene whose frames the test scripts stands in for the game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/score_table.h"
#include "app/screens.h"
#include "case_name.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "game/game_scene.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

// The click on Play draws the game's seed from the generator (the game's
// record keeps it), before the shortcut draws its R at the end of the game.
const int play_seed = 4242;

const char shortcut[] = "The Best Players.url";
const int glyph_w = 8;
const int line_h = 12;

// A game whose frames only record their frame time and, as scripted, take
// some milliseconds of work, set the score and finish.
class scripted_scene : public game_scene {
public:
    int run_frame() override {
        frame_times.push_back(frame_time);
        ++frames;
        if (clock)
            *clock += work_ms;
        score = score_each_frame;
        if (frames == finish_on)
            finished = 1;
        return 1;
    }

    std::vector<float> frame_times;
    int frames = 0;
    uint32_t* clock = nullptr;
    uint32_t work_ms = 0;
    int score_each_frame = 0;
    int finish_on = 0;  // 0: never
};

// The row as "scores" holds it: the name, zero-padded, then the score.
std::string row_bytes(const char* name, int32_t score) {
    std::string bytes(name);
    bytes.resize(20, '\0');
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(static_cast<uint32_t>(score) >> (8 * i));
    return bytes;
}

struct table_row {
    std::string name;
    int score;
};

std::string file_of(const std::vector<table_row>& rows) {
    std::string bytes;
    for (const table_row& r : rows)
        bytes += row_bytes(r.name.c_str(), r.score);
    return bytes;
}

// The table every test starts from: r0 with 1000 down to r9 with 100.
std::vector<table_row> starting_rows() {
    std::vector<table_row> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({"r" + std::to_string(i), 1000 - 100 * i});
    return rows;
}

// The starting table with `entry` inserted at `row` and the last row dropped.
std::vector<table_row> starting_rows_with(int row, const table_row& entry) {
    std::vector<table_row> rows = starting_rows();
    rows.insert(rows.begin() + row, entry);
    rows.resize(10);
    return rows;
}

// The shortcut for the test settings, with the values as they appear in it.
std::string shortcut_of(const std::string& query) {
    return "[DEFAULT]\r\nBASEURL=https://test.example.net\r\n[InternetShortcut]\r\n"
           "URL=https://test.example.net/score.php?gid=76&" +
           query + "\r\nModified=0";
}

class end_of_game_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        main_menu = add_menu(0, "[main_menu]", true);
        game_menu = add_menu(1, "[game_menu]", false);
        strcpy(main_menu->function_name, "loop_main");
        strcpy(game_menu->function_name, "loop_game");
        game_button = add_button(2, 0, 10, 10, 50, 20, "game_button");
        strcpy(game_button->function_name, "a_game");
        // Quietly: the names of the authors screen and the quit button are
        // not in this menu set.
        stderr_of([] { bind_application_functions(); });
        background = make_surface(640, 480, 16);
        SDL_FillRect(background, nullptr, SDL_MapRGB(background->format, 0, 0, 80));
        engine_ctx().images[img_menu_background] = background;
        engine_ctx().sounds[snd_high_score] = &high_score_chunk;
        engine_ctx().sounds[snd_game_start] = &start_chunk;
        engine_ctx().click_sound = &click_chunk;
        engine_ctx().audio_ok = 1;
        memset(app_ctx().high_scores.entries, 0, app_ctx().high_scores.count * sizeof(score_entry));
        std::vector<table_row> rows = starting_rows();
        for (int i = 0; i < 10; ++i) {
            strcpy(app_ctx().high_scores.entries[i].name, rows[i].name.c_str());
            app_ctx().high_scores.entries[i].score = rows[i].score;
        }
        app_ctx().high_scores.new_row = -1;
        setenv("VEXALON_SCORE_URL", "https://test.example.net", 1);
        setenv("VEXALON_SCORE_SECRET", "SeCrEt-10!", 1);
        played.clock = &fake.clock;
        app_ctx().game_screen_scene = &played;
    }
    void TearDown() override {
        app_ctx().game_screen_scene = &app_ctx().game;
        unsetenv("VEXALON_SCORE_URL");
        unsetenv("VEXALON_SCORE_SECRET");
        engine_ctx().images[img_menu_background] = nullptr;
        engine_ctx().sounds[snd_high_score] = nullptr;
        engine_ctx().sounds[snd_game_start] = nullptr;
        SDL_FreeSurface(background);
        scratch_.reset();
        gui_test::TearDown();
    }

    void start_game() { game_button->call_bound_function(button_arguments()); }

    // Passes of the game screen until it is left, at most `limit`; the clock
    // moves `rest_ms` between passes (the rest of the GUI loop's pass).
    void play(int limit = 10, uint32_t rest_ms = 0) {
        for (int i = 0; i < limit && game_menu->visible; ++i) {
            call_loop_function(game_menu);
            fake.clock += rest_ms;
        }
    }

    // One game that ends on its first frame with `score`; the name and the
    // e-mail (null: none asked for) are typed and R is drawn from `random`.
    void finish_a_game(int score, const char* name, const char* email, int random) {
        fake.type_line(name);
        if (email)
            fake.type_line(email);
        fake.random_values = {play_seed, random};
        played.frames = 0;
        played.finish_on = 1;
        played.score_each_frame = score;
        start_game();
        play();
    }

    void press_escape() {
        memset(&engine_ctx().current_event, 0, sizeof engine_ctx().current_event);
        engine_ctx().current_event.type = SDL_KEYDOWN;
        engine_ctx().current_event.key.keysym.sym = SDLK_ESCAPE;
    }

    std::vector<std::pair<int, Mix_Chunk*>> plays() const {
        std::vector<std::pair<int, Mix_Chunk*>> v;
        for (const auto& p : fake.plays)
            v.push_back({p.channel, p.chunk});
        return v;
    }

    uint32_t screen_red() { return SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0); }

    block_font font_blocks{glyph_w, line_h};
    scripted_scene played;
    menu* main_menu;
    menu* game_menu;
    button* game_button;
    SDL_Surface* background;
    Mix_Chunk high_score_chunk{};
    Mix_Chunk start_chunk{};
    Mix_Chunk click_chunk{};
    std::unique_ptr<in_scratch_dir> scratch_;
};

// One game to its end with a score that takes a row.
struct flow_case {
    const char* name;
    int score;
    bool by_escape;  // else the scene finishes
    int row;
    const char* typed_name;
    const char* email;
    int random;
    std::string shortcut;  // empty: no file
};

void PrintTo(const flow_case& c, std::ostream* os) {
    *os << c.name;
}

class end_of_game_flow : public end_of_game_test,
                         public ::testing::WithParamInterface<flow_case> {};

TEST_P(end_of_game_flow, ranks_takes_the_name_saves_and_writes_the_shortcut) {
    const flow_case& c = GetParam();
    fake.type_line(c.typed_name);
    fake.type_line(c.email);
    const size_t email_events = 1 + 2 * strlen(c.email) + 2;  // its pause, keys, Return
    fake.random_values = {play_seed, c.random};
    start_game();
    EXPECT_EQ(game_menu->visible, 1);
    EXPECT_EQ(main_menu->visible, 0);
    played.score_each_frame = c.score;
    if (!c.by_escape)
        played.finish_on = 2;
    call_loop_function(game_menu);
    if (c.by_escape)
        press_escape();
    call_loop_function(game_menu);
    EXPECT_EQ(played.frames, 2) << "the game ends after the frame of its last pass";
    EXPECT_EQ(main_menu->visible, 1);
    EXPECT_EQ(game_menu->visible, 0);
    EXPECT_EQ(app_ctx().high_scores.new_row, c.row);

    EXPECT_EQ(read_file("scores"), file_of(starting_rows_with(c.row, {c.typed_name, c.score})));
    EXPECT_EQ(read_file(shortcut), c.shortcut);
    EXPECT_EQ(access(shortcut, F_OK) == 0, !c.shortcut.empty());
    EXPECT_EQ(fake.queue.size(), c.row == 0 ? 0u : email_events)
        << "only a new best score asks for the e-mail";
    EXPECT_EQ(plays(), (std::vector<std::pair<int, Mix_Chunk*>>{
                           {2, &start_chunk}, {1, &high_score_chunk}, {0, &click_chunk}}))
        << "start, high score, then the click last";

    // The name stands in red where the table draws names: x 250, the row's
    // line. draw_scores drew that row with an empty name, so these pixels
    // come from the typing.
    const int top = 100 + c.row * line_h;
    const int right = 250 + glyph_w * static_cast<int>(strlen(c.typed_name)) - 1;
    // A glyph covers the line's rows but its last.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 250, top), screen_red());
    EXPECT_EQ(read_pixel(engine_ctx().screen, right, top + line_h - 2), screen_red());
    EXPECT_NE(read_pixel(engine_ctx().screen, 249, top), screen_red());
    EXPECT_NE(read_pixel(engine_ctx().screen, right + 1, top), screen_red());
    EXPECT_NE(read_pixel(engine_ctx().screen, 250, top - 1), screen_red());
    EXPECT_NE(read_pixel(engine_ctx().screen, 250, top + line_h - 1), screen_red());
}

INSTANTIATE_TEST_SUITE_P(
    cases, end_of_game_flow,
    ::testing::Values(
        // md5 of 76Ann Lee & co4200SeCrEt-10!123456: the name as typed.
        flow_case{"best_with_email", 4200, false, 0, "Ann Lee & co", "a+b@x.org", 2123456,
                  shortcut_of("player=Ann%20Lee%20%26%20co&score=4200&email=a%2Bb%40x.org"
                              "&rand=123456&check=6ef715a53f2f7007b883bd566e568521")},
        // md5 of 76abc1500SeCrEt-10!815
        flow_case{"best_with_empty_email", 1500, true, 0, "abc", "", 815,
                  shortcut_of("player=abc&score=1500&email=&rand=815"
                              "&check=0b1f7fa2cbacd595882cf7b2d8c3ba73")},
        flow_case{"row_3_by_escape", 750, true, 3, "Zed", "z@example.org", 1, ""},
        flow_case{"row_9_drops_the_older_equal", 100, false, 9, "Nine", "n@example.org", 1, ""}),
    case_name());

TEST_F(end_of_game_test, two_best_scores_in_one_run_rewrite_the_shortcut) {
    finish_a_game(1500, "Ann", "a@b.c", 42);
    EXPECT_NE(read_file(shortcut).find("player=Ann&score=1500&email=a%40b.c&rand=42&"),
              std::string::npos);
    finish_a_game(2000, "Bo", "", 999999);
    // md5 of 76Bo2000SeCrEt-10!999999
    EXPECT_EQ(read_file(shortcut), shortcut_of("player=Bo&score=2000&email=&rand=999999"
                                               "&check=1b420ccc6a0aeac2279c4ac8c33612a5"));
    std::vector<table_row> rows = starting_rows();
    rows.insert(rows.begin(), {{"Bo", 2000}, {"Ann", 1500}});
    rows.resize(10);
    EXPECT_EQ(read_file("scores"), file_of(rows));
}

// A termination signal at each moment of a game and its end: the name entry
// ends as Return would, the e-mail entry is not shown or goes unsent, and the
// main loop's next pass ends the program.
struct signal_case {
    const char* name;
    bool game_over;           // else the game is still running
    const char* name_typed;   // before the signal; Return follows when an e-mail is typed
    const char* email_typed;  // null: the signal comes during the name entry
    bool prompt_shown;
};

void PrintTo(const signal_case& c, std::ostream* os) {
    *os << c.name;
}

class end_of_game_signal : public end_of_game_test,
                           public ::testing::WithParamInterface<signal_case> {
protected:
    // Typed once the prompt shows: a pause, then the keys.
    void type_text(const char* text) {
        if (*text)
            fake.push_pause();
        for (const char* p = text; *p; ++p) {
            fake.push_key_down(static_cast<SDLKey>(*p), static_cast<uint16_t>(*p));
            fake.push_key_up(static_cast<SDLKey>(*p));
        }
    }
};

TEST_P(end_of_game_signal, keeps_the_typed_name_writes_no_shortcut_and_ends_the_loop) {
    const signal_case& c = GetParam();
    start_game();
    played.score_each_frame = 4200;
    played.finish_on = c.game_over ? 1 : 0;
    type_text(c.name_typed);
    if (c.email_typed) {
        fake.push_key_down(SDLK_RETURN, 13);
        fake.push_key_up(SDLK_RETURN);
        type_text(c.email_typed);
    }
    fake.push_quit_signal();
    const size_t up_to_signal = fake.queue.size();
    fake.type_line("zz");  // typed after the signal: never read
    const size_t after_signal = fake.queue.size() - up_to_signal;
    if (c.game_over) {
        // The game's last frame and its end, then a pass of the main loop.
        call_loop_function(game_menu);
        EXPECT_EQ(main_menu->visible, 1);
        // Row 0 holds the name as typed when the signal came (the bytes after
        // its terminator are not significant), the old rows follow.
        const std::string saved = read_file("scores");
        ASSERT_EQ(saved.size(), 240u);
        EXPECT_EQ(std::string(saved.c_str()), c.name_typed);
        EXPECT_EQ(saved.substr(20), file_of(starting_rows_with(0, {"", 4200})).substr(20));
        const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
        EXPECT_EQ(read_pixel(engine_ctx().screen, 250, 300) == white, c.prompt_shown)
            << "\"Write your e-mail:\"";
    }
    gui_ctx().gui.run_pass();
    EXPECT_EQ(gui_ctx().gui.quit, 1) << "the pass ends the main loop";
    EXPECT_EQ(played.frames, 1) << "after one game frame";
    EXPECT_EQ(fake.queue.size(), after_signal) << "the keys typed after the signal stay unread";
    EXPECT_EQ(access(shortcut, F_OK), -1) << "no shortcut";
    if (!c.game_over) {
        EXPECT_EQ(game_menu->visible, 1);
        EXPECT_EQ(app_ctx().high_scores.new_row, -1) << "a game in progress is not ranked";
        EXPECT_EQ(access("scores", F_OK), -1) << "nothing saved";
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, end_of_game_signal,
    ::testing::Values(signal_case{"during_a_game", false, "", nullptr, false},
                      signal_case{"at_game_over", true, "", nullptr, false},
                      signal_case{"during_the_name_entry", true, "Ki", nullptr, false},
                      signal_case{"during_the_email_entry", true, "Kim", "k@exa", true}),
    case_name());

// Keys still pressed for the game when it ends (a player walking with W A S
// D through the game-over pause) are queued before the name prompt shows;
// keys pressed right after the name's Return are queued before the e-mail
// prompt. Both prompts drop them, with the key releases and mouse moves
// among them; a termination signal among them still ends the program.
struct typed_ahead_case {
    const char* name;
    bool signal;  // a termination signal among the keys before the name
    const char* saved_name;
    const char* email_field;  // null: no shortcut
};

void PrintTo(const typed_ahead_case& c, std::ostream* os) {
    *os << c.name;
}

class end_of_game_typed_ahead : public end_of_game_test,
                                public ::testing::WithParamInterface<typed_ahead_case> {
protected:
    void press(const char* keys) {
        for (const char* p = keys; *p; ++p) {
            fake.push_key_down(static_cast<SDLKey>(*p), static_cast<uint16_t>(*p));
            fake.push_key_up(static_cast<SDLKey>(*p));
        }
    }
};

TEST_P(end_of_game_typed_ahead, keys_pressed_before_a_prompt_are_not_typed_into_it) {
    const typed_ahead_case& c = GetParam();
    fake.random_values = {play_seed, 7};
    played.score_each_frame = 4200;
    played.finish_on = 1;
    start_game();
    // During the game-over pause.
    press("qe");
    fake.push_mouse_motion(100, 100, 0);
    if (c.signal)
        fake.push_quit_signal();
    press("zx");
    fake.push_key_up(SDLK_w);
    // At the name prompt, then hard on the heels of its Return.
    fake.type_line("Tester");
    press("ad");
    fake.type_line("t@x.org");
    call_loop_function(game_menu);
    ASSERT_EQ(main_menu->visible, 1);

    // The name as saved (the bytes after its terminator are not significant),
    // the old rows one down.
    const std::string saved = read_file("scores");
    ASSERT_EQ(saved.size(), 240u);
    EXPECT_EQ(std::string(saved.c_str()), c.saved_name);
    EXPECT_EQ(saved.substr(20), file_of(starting_rows_with(0, {"", 4200})).substr(20));
    if (c.email_field) {
        EXPECT_NE(read_file(shortcut).find("&player=Tester&score=4200&" +
                                           std::string(c.email_field) + "&rand=7&"),
                  std::string::npos)
            << read_file(shortcut);
        EXPECT_TRUE(fake.queue.empty()) << "both lines were read";
    } else {
        EXPECT_EQ(access(shortcut, F_OK), -1) << "no shortcut";
    }
    gui_ctx().gui.run_pass();
    EXPECT_EQ(gui_ctx().gui.quit, c.signal ? 1 : 0)
        << "the signal ends the program on the next pass";
}

INSTANTIATE_TEST_SUITE_P(
    cases, end_of_game_typed_ahead,
    ::testing::Values(typed_ahead_case{"letters_in_the_pause", false, "Tester", "email=t%40x.org"},
                      typed_ahead_case{"a_signal_among_them", true, "", nullptr}),
    case_name());

TEST_F(end_of_game_test, a_secret_of_the_wrong_length_saves_the_table_but_writes_no_shortcut) {
    setenv("VEXALON_SCORE_SECRET", "short", 1);
    std::string err = stderr_of([&] { finish_a_game(5000, "Ann", nullptr, 0); });
    EXPECT_EQ(err,
              "No score shortcut written: the check secret (VEXALON_SCORE_SECRET) has 5 "
              "characters, the score server needs 10\n");
    EXPECT_EQ(access(shortcut, F_OK), -1);
    EXPECT_EQ(read_file("scores"), file_of(starting_rows_with(0, {"Ann", 5000})));
    EXPECT_EQ(fake.plays.back().chunk, &click_chunk);
}

// Games that end without taking a row: straight back to the main menu.
TEST_F(end_of_game_test, a_score_that_takes_no_row_saves_nothing_and_plays_nothing) {
    struct no_row_case {
        const char* name;
        int score;
        bool by_escape;
        int new_row;
    };
    const no_row_case cases[] = {
        {"below_the_table", 99, false, 10},
        {"escape_with_score_0", 0, true, -1},
        {"finished_with_score_0", 0, false, -1},
    };
    for (const no_row_case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.plays.clear();
        fake.type_line("never read");
        const size_t queued = fake.queue.size();
        played.frames = 0;
        played.score_each_frame = c.score;
        played.finish_on = c.by_escape ? 0 : 1;
        start_game();
        if (c.by_escape)
            press_escape();
        call_loop_function(game_menu);
        EXPECT_EQ(played.frames, 1);
        EXPECT_EQ(main_menu->visible, 1);
        EXPECT_EQ(game_menu->visible, 0);
        EXPECT_EQ(app_ctx().high_scores.new_row, c.new_row) << "nothing highlighted";
        EXPECT_EQ(access("scores", F_OK), -1) << "nothing saved";
        EXPECT_EQ(plays(), (std::vector<std::pair<int, Mix_Chunk*>>{{2, &start_chunk}}))
            << "only the start sound";
        EXPECT_EQ(fake.queue.size(), queued) << "no name asked for";
        fake.queue.clear();
    }
}

TEST_F(end_of_game_test, escape_is_only_a_key_press_of_escape) {
    start_game();
    memset(&engine_ctx().current_event, 0, sizeof engine_ctx().current_event);
    engine_ctx().current_event.type = SDL_KEYUP;
    engine_ctx().current_event.key.keysym.sym = SDLK_ESCAPE;
    call_loop_function(game_menu);
    engine_ctx().current_event.type = SDL_KEYDOWN;
    engine_ctx().current_event.key.keysym.sym = SDLK_q;
    call_loop_function(game_menu);
    EXPECT_EQ(game_menu->visible, 1) << "a release of Escape or another key goes on playing";
    press_escape();
    call_loop_function(game_menu);
    EXPECT_EQ(game_menu->visible, 0);
    EXPECT_EQ(played.frames, 3);
}

// Frame times: the difference to the reading taken before the previous frame
// ran, so a frame's time covers that frame's work and the rest of its pass.
// Every ticks() call moves the fake clock on by 3 ms, so a reading reused for
// both purposes would show up as 3 ms more. A game's first frame measures
// from the reading "a_game" takes as the game starts: neither from the
// previous game's last frame (the menus may have run for minutes since) nor
// from the program's start.
TEST_F(end_of_game_test, frame_times_run_from_the_start_of_each_game) {
    played.work_ms = 20;
    played.finish_on = 3;
    fake.tick_step = 3;
    fake.clock = 5000;
    start_game();     // reads 5000
    fake.clock += 7;  // the rest of the click's pass
    play(10, 7);
    // Pass 1 reads 5010, then 5013 as the next frame's reference; that
    // reading's step (3 ms), the frame's work (20 ms) and the rest of the
    // pass (7 ms) make 30 ms until pass 2 reads the clock.
    ASSERT_EQ(played.frame_times.size(), 3u);
    EXPECT_FLOAT_EQ(played.frame_times[0], 0.010f) << "since the click on Play";
    EXPECT_FLOAT_EQ(played.frame_times[1], 0.030f);
    EXPECT_FLOAT_EQ(played.frame_times[2], 0.030f);
    // The menu runs on for four seconds before the next game starts.
    fake.clock += 4000;
    played.frame_times.clear();
    played.frames = 0;
    start_game();
    fake.clock += 7;
    call_loop_function(game_menu);
    ASSERT_EQ(played.frame_times.size(), 1u);
    EXPECT_FLOAT_EQ(played.frame_times[0], 0.010f) << "not since the previous game's last frame";
}

TEST_F(end_of_game_test, frame_times_are_unsigned_across_the_tick_wrap) {
    fake.clock = 0xffffffd0u;
    start_game();
    fake.clock = 0x10;
    call_loop_function(game_menu);
    ASSERT_EQ(played.frame_times.size(), 1u);
    EXPECT_FLOAT_EQ(played.frame_times[0], 0.064f) << "0x40 ms across the wrap";
}

// A stalled machine makes one frame of 100 ms, not one giant step.
TEST_F(end_of_game_test, a_frame_time_over_100_ms_counts_as_100_ms) {
    const uint32_t cases[][2] = {{99, 99}, {100, 100}, {101, 100}, {2000, 100}, {3000000, 100}};
    fake.clock = 1000;
    start_game();
    for (const auto& c : cases) {
        fake.clock += c[0];
        call_loop_function(game_menu);
        EXPECT_FLOAT_EQ(played.frame_times.back(), c[1] / 1000.0f) << "after " << c[0] << " ms";
    }
    EXPECT_EQ(played.frame_times.size(), 5u);
}

TEST_F(end_of_game_test, a_click_on_the_game_button_starts_a_game_with_both_sounds) {
    engine_ctx().current_event =
        mouse_event(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_LEFT, SDL_PRESSED);
    gui_ctx().gui.process_frame();
    engine_ctx().current_event =
        mouse_event(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_LEFT, SDL_RELEASED);
    gui_ctx().gui.process_frame();
    EXPECT_EQ(game_menu->visible, 1);
    EXPECT_EQ(main_menu->visible, 0);
    EXPECT_EQ(plays(),
              (std::vector<std::pair<int, Mix_Chunk*>>{{2, &start_chunk}, {0, &click_chunk}}));
}

TEST_F(end_of_game_test, key_repeat_is_off_after_a_game_starts) {
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    start_game();
    int delay = -1, interval = -1;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 0);
    EXPECT_EQ(interval, 0);
    press_escape();
    call_loop_function(game_menu);
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 0) << "and stays off back in the menus";
}

TEST_F(end_of_game_test, without_a_game_screen_the_main_menu_stays_and_no_game_starts) {
    strcpy(game_menu->name, "[play]");
    played.score = 77;
    std::string err = stderr_of([&] { start_game(); });
    EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [[game_menu]]\n");
    EXPECT_EQ(main_menu->visible, 1);
    EXPECT_EQ(played.score, 77) << "no game was reset";
    EXPECT_TRUE(fake.plays.empty());
}

TEST_F(end_of_game_test, the_application_binds_its_seven_names_in_order) {
    gui_ctx().gui.gui_clear();
    std::string err = stderr_of([] { bind_application_functions(); });
    const char* names[] = {"bt_quit", "loop_main", "loop_game", "loop_authors",
                           "a_main",  "a_game",    "a_authors"};
    size_t at = 0;
    for (const char* name : names) {
        size_t found = err.find(std::string("WARNING: function [") + name + "-", at);
        EXPECT_NE(found, std::string::npos) << name << " in order in: " << err;
        at = found == std::string::npos ? at : found;
    }
}

}  // namespace
