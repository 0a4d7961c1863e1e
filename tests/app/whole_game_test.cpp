// A whole game through the program's own screens, on the game's own data: the
// start-up steps that load the catalogue, the high scores and the menu script,
// a click on Play as queued mouse events, GUI loop passes on a fake clock with
// the pointer sprayed at the chasers until the player is overrun, the name and
// e-mail typed after game over, and a second game started the same way; and
// the first frames of a later game and after a stall; the music through it all.
#include <SDL.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/score_table.h"
#include "app/screens.h"
#include "app/startup.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/gamepad.h"
#include "engine/music_player.h"
#include "fake_platform.h"
#include "game/chaser.h"
#include "game/game_scene.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "replay/replay_cli.h"
#include "replay/replay_run.h"
#include "sdl_fixture.h"

namespace {

const char shortcut[] = "The Best Players.url";
const uint32_t pass_ms = 20;      // the fake clock's step per GUI pass
const int pass_limit = 60000;     // twenty minutes of play: far beyond any seeded game
const float spray_reach = 70.0f;  // the player sprays only at a pointer farther away
const unsigned number_seed = 2002;
// The gamepad game's numbers: a game in which the pad player's plain aim
// kills a few chasers before they overrun it (with many seeds the first
// chaser wins at once).
const unsigned pad_number_seed = 1;

// The fake platform with numbers like the C library's from a seeded
// generator (reseeded for a replay), and a hook that runs whenever something
// pauses: the game-over pause and the modal text input's waits.
class replay_platform : public fake_platform {
public:
    int random() override { return static_cast<int>(numbers() & 0x7fffffff); }
    // Seeded as the C library's generator is by srand, so that a game's
    // replay (which seeds it with the recorded seed) draws the same numbers.
    void seed(unsigned s) override {
        fake_platform::seed(s);
        numbers.seed(s);
    }
    void delay(uint32_t ms) override {
        fake_platform::delay(ms);
        if (on_delay)
            on_delay();
    }

    std::mt19937 numbers{number_seed};
    std::function<void()> on_delay;
};

// The pixels of a surface, row by row.
std::vector<uint8_t> pixels_of(SDL_Surface* s) {
    SDL_LockSurface(s);
    const uint8_t* first = static_cast<const uint8_t*>(s->pixels);
    std::vector<uint8_t> bytes(first, first + static_cast<size_t>(s->pitch) * s->h);
    SDL_UnlockSurface(s);
    return bytes;
}

// How a game went: the passes that ran a game frame and the final score.
struct game_result {
    int frames = 0;
    int score = 0;
    float farthest = 0.0f;  // the figure's greatest distance from the centre
};

class whole_game : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        ASSERT_EQ(open_headless_mixer(), 1) << SDL_GetError();
        scratch_ = std::make_unique<in_scratch_dir>();
        copy_game_data_here();
        setenv("VEXALON_SCORE_URL", "https://test.example.net", 1);
        setenv("VEXALON_SCORE_SECRET", "SeCrEt-10!", 1);
        // The case's application context holds the table as main makes it:
        // without "scores", loading leaves its ten rows of "...".
        engine_ctx().audio_ok = 1;  // as engine_init leaves it with the mixer open
        fake.clock = 1000;
        stderr_of([] {
            load_catalogue("datalist");
            load_scores_and_gui();
        });
        main_menu = gui_ctx().gui.find_menu("[main_menu]");
        game_menu = gui_ctx().gui.find_menu("[game_menu]");
        for (gui_object* o : gui_ctx().gui.objects) {
            if (o && o->kind == kind_button && strcmp(o->function_name, "a_game") == 0)
                play_button = o;
        }
        // After game over, while the game pauses, the player is still pressing
        // keys meant for the game (dropped when the name prompt shows), then
        // types the name and the e-mail for the modal inputs to read.
        fake.on_delay = [this] {
            if (app_ctx().game.finished && !typed_) {
                typed_ = true;
                for (char key : std::string("qezx")) {
                    fake.push_key_down(static_cast<SDLKey>(key), static_cast<uint16_t>(key));
                    fake.push_key_up(static_cast<SDLKey>(key));
                }
                fake.type_line(typed_name);
                fake.type_line(typed_email);
            }
        };
    }
    void TearDown() override {
        engine_ctx().background_music.free_all();
        set_cursor_sprite(nullptr);
        free_catalogue();
        unsetenv("VEXALON_SCORE_URL");
        unsetenv("VEXALON_SCORE_SECRET");
        scratch_.reset();
    }

    // One pass of the program's main loop, after the clock's step.
    void pass() {
        fake.clock += pass_ms;
        gui_ctx().gui.run_pass();
    }

    // Presses and releases the left button over the middle of the Play
    // button, one pass for each event.
    void click_play() {
        const int x = play_button->x + play_button->width / 2;
        const int y = play_button->y + play_button->height / 2;
        fake.mouse_x = x;
        fake.mouse_y = y;
        fake.mouse_buttons = 0;
        fake.push_mouse_down(x, y, SDL_BUTTON_LEFT);
        fake.push_mouse_up(x, y, SDL_BUTTON_LEFT);
        pass();
        pass();
    }

    // The chaser on the screen nearest to the player but out of the spray's
    // dead zone around it, as the pointer would see it; null when none is.
    static const entity* spray_target() {
        const entity* best = nullptr;
        float best_d = 0;
        entity* e = app_ctx().game.ring;
        for (int i = 0; e && (i == 0 || e != app_ctx().game.ring); ++i, e = e->next) {
            if (!dynamic_cast<chaser*>(e) || !e->alive)
                continue;
            const int x = static_cast<int>(e->x);
            const int y = static_cast<int>(e->y);
            if (x < 0 || x >= engine_ctx().screen->w || y < 0 || y >= engine_ctx().screen->h)
                continue;
            const float d = hypotf(x - app_ctx().game.player.x, y - app_ctx().game.player.y);
            if (d > spray_reach && (!best || d < best_d)) {
                best = e;
                best_d = d;
            }
        }
        return best;
    }

    // Passes with the left button held and the pointer on the spray target
    // (it stays put while there is none) until the main menu is back. Every
    // move of the pointer is also queued as a motion event, as SDL reports
    // it. The screen after frame 1500 is saved as `screenshot` for a look.
    game_result play_to_the_end(const char* screenshot) {
        game_result result;
        const uint8_t left = SDL_BUTTON(SDL_BUTTON_LEFT);
        fake.mouse_buttons = left;
        fake.push_mouse_down(fake.mouse_x, fake.mouse_y, SDL_BUTTON_LEFT);
        for (int i = 0; i < pass_limit && main_menu->visible != 1; ++i) {
            const entity* target = spray_target();
            if (target && (static_cast<int>(target->x) != fake.mouse_x ||
                           static_cast<int>(target->y) != fake.mouse_y)) {
                fake.mouse_x = static_cast<int>(target->x);
                fake.mouse_y = static_cast<int>(target->y);
                fake.push_mouse_motion(fake.mouse_x, fake.mouse_y, left);
            }
            result.frames += game_menu->visible;
            pass();
            if (result.frames == 1500 && game_menu->visible)
                SDL_SaveBMP(engine_ctx().screen, screenshot);
        }
        result.score = app_ctx().game.score;
        // The button is let go away from the menu's buttons.
        fake.mouse_x = fake.mouse_y = 10;
        fake.push_mouse_motion(10, 10, left);
        fake.mouse_buttons = 0;
        fake.push_mouse_up(10, 10, SDL_BUTTON_LEFT);
        pass();
        pass();
        return result;
    }

    // With the gamepad alone: the mouse rests at (20, 20), the left stick
    // walks the pointer from there onto Play and A clicks it (the game starts
    // as start_from(clock) says); in the game the left stick walks the figure
    // round a slow circle once, the right stick aims at the spray target and
    // the right trigger stays pulled, until the main menu is back.
    // Row 0 of "scores" as saved: the typed name and `score`, little-endian.
    void expect_row_zero(int score) {
        const std::string scores = read_file("scores");
        ASSERT_EQ(scores.size(), 240u);
        EXPECT_STREQ(scores.c_str(), typed_name);
        int32_t stored = 0;
        memcpy(&stored, scores.data() + 20, 4);
        EXPECT_EQ(stored, score);
    }

    game_result play_with_the_pad(uint32_t clock) {
        game_result result;
        fake.mouse_x = fake.mouse_y = 20;
        fake.push_mouse_motion(20, 20, 0);
        pass();
        const int bx = play_button->x + play_button->width / 2;
        const int by = play_button->y + play_button->height / 2;
        int x = 0, y = 0;
        for (int i = 0; i < 400; ++i) {
            fake.mouse_state(&x, &y);
            if (abs(bx - x) <= 8 && abs(by - y) <= 8)
                break;
            fake.pad_axes[pad_left_x] = bx - x > 8 ? 32767 : bx - x < -8 ? -32768 : 0;
            fake.pad_axes[pad_left_y] = by - y > 8 ? 32767 : by - y < -8 ? -32768 : 0;
            pass();
        }
        fake.pad_axes[pad_left_x] = fake.pad_axes[pad_left_y] = 0;
        EXPECT_TRUE(abs(bx - x) <= 8 && abs(by - y) <= 8)
            << "the stick walked to " << x << "," << y;
        start_from(clock, pad_number_seed);
        fake.pad_buttons[pad_a] = 1;
        pass();
        fake.pad_buttons[pad_a] = 0;
        pass();
        EXPECT_EQ(game_menu->visible, 1) << "A over Play started a game";
        fake.pad_axes[pad_right_trigger] = 32767;
        for (int i = 0; i < pass_limit && main_menu->visible != 1; ++i) {
            const entity* target = spray_target();
            int aim_x = 0, aim_y = 0;
            if (target) {
                const float dx = target->x - app_ctx().game.player.x;
                const float dy = target->y - app_ctx().game.player.y;
                const float length = hypotf(dx, dy);
                aim_x = static_cast<int>(dx / length * 32767.0f);
                aim_y = static_cast<int>(dy / length * 32767.0f);
            }
            fake.pad_axes[pad_right_x] = aim_x;
            fake.pad_axes[pad_right_y] = aim_y;
            // A round of the circle, then it stands and is overrun.
            const bool walking = i < 320;
            fake.pad_axes[pad_left_x] = walking ? static_cast<int>(cosf(i * 0.02f) * 20000.0f) : 0;
            fake.pad_axes[pad_left_y] = walking ? static_cast<int>(sinf(i * 0.02f) * 20000.0f) : 0;
            const float away =
                hypotf(app_ctx().game.player.x - 320.0f, app_ctx().game.player.y - 240.0f);
            if (game_menu->visible && away > result.farthest)
                result.farthest = away;
            result.frames += game_menu->visible;
            pass();
        }
        result.score = app_ctx().game.score;
        for (int& axis : fake.pad_axes)
            axis = 0;
        pass();
        pass();
        return result;
    }

    // What the program never resets between games, set as before its first
    // game, with the numbers reseeded and the clock at `clock`: a game
    // started right after this is the same game every time. (enemy_count is
    // reset by the game itself.) `seed` makes the numbers, whose first one
    // seeds the game.
    void start_from(uint32_t clock, unsigned seed = number_seed) {
        fake.numbers.seed(seed);
        fake.clock = clock;
        app_ctx().game.next_crosser_time = 0;
        app_ctx().game.next_bonus_time = 0;
        app_ctx().game.player.next_fire_time = 0;
    }

    std::vector<std::pair<int, Mix_Chunk*>> plays() const {
        std::vector<std::pair<int, Mix_Chunk*>> v;
        for (const auto& p : fake.plays)
            v.push_back({p.channel, p.chunk});
        return v;
    }

    const char* typed_name = "Ann Lee";
    const char* typed_email = "ann@example.org";
    replay_platform fake;
    gui_object* main_menu = nullptr;
    gui_object* game_menu = nullptr;
    gui_object* play_button = nullptr;
    bool typed_ = false;
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(whole_game, a_seeded_game_from_the_play_button_to_the_high_score_and_a_second_start) {
    ASSERT_NE(main_menu, nullptr);
    ASSERT_NE(game_menu, nullptr);
    ASSERT_NE(play_button, nullptr) << "the script's button bound to a_game";
    ASSERT_NE(gfx_ctx().font.height, 0);
    ASSERT_NE(engine_ctx().images[img_playfield], nullptr);
    for (int slot : {snd_click, snd_high_score, snd_game_start, snd_game_over})
        ASSERT_NE(engine_ctx().sounds[slot], nullptr) << "sound slot " << slot;
    ASSERT_EQ(show_first_screen(), 1);
    EXPECT_EQ(main_menu->visible, 1);
    EXPECT_EQ(game_menu->visible, 0);
    const std::vector<uint8_t> clean_playfield = pixels_of(engine_ctx().images[img_playfield]);

    // A few passes on the main menu, then the click.
    pass();
    pass();
    const uint32_t start_clock = fake.clock;
    start_from(start_clock);
    click_play();
    ASSERT_EQ(game_menu->visible, 1) << "the release over Play started a game";
    EXPECT_EQ(main_menu->visible, 0);
    ASSERT_GE(fake.plays.size(), 2u);
    EXPECT_EQ(plays()[0], std::make_pair(2, engine_ctx().sounds[snd_game_start]));
    EXPECT_EQ(plays()[1], std::make_pair(0, engine_ctx().click_sound))
        << "the click together with the start";

    const game_result first = play_to_the_end("first_game.bmp");
    printf("seeded game: score %d after %d frames\n", first.score, first.frames);
    ASSERT_EQ(main_menu->visible, 1) << "the game ended within " << pass_limit << " passes";
    EXPECT_EQ(game_menu->visible, 0);
    EXPECT_EQ(app_ctx().game.finished, 1) << "ended by game over, not by Escape";
    EXPECT_GT(first.score, 0);
    EXPECT_EQ(app_ctx().game.ring, nullptr) << "the scene was cleared";
    EXPECT_TRUE(fake.queue.empty()) << "the name and the e-mail were both read";

    // Game over, the high score and the click last.
    const std::vector<std::pair<int, Mix_Chunk*>> sounds_played = plays();
    ASSERT_GE(sounds_played.size(), 5u);
    const std::vector<std::pair<int, Mix_Chunk*>> last_three(sounds_played.end() - 3,
                                                             sounds_played.end());
    EXPECT_EQ(last_three,
              (std::vector<std::pair<int, Mix_Chunk*>>{{2, engine_ctx().sounds[snd_game_over]},
                                                       {1, engine_ctx().sounds[snd_high_score]},
                                                       {0, engine_ctx().click_sound}}));
    int game_overs = 0;
    for (const auto& p : sounds_played)
        game_overs += p.second == engine_ctx().sounds[snd_game_over];
    EXPECT_EQ(game_overs, 1);

    SDL_SaveBMP(engine_ctx().screen, "after_the_first_game.bmp");
    expect_row_zero(first.score);
    if (HasFatalFailure())
        return;
    const std::string scores = read_file("scores");
    EXPECT_EQ(scores.substr(24, 4), std::string("...\0", 4)) << "the old rows move down";
    const std::string url = read_file(shortcut);
    EXPECT_NE(url.find("URL=https://test.example.net/score.php?gid=76&player=Ann%20Lee&score=" +
                       std::to_string(first.score) + "&email=ann%40example.org&rand="),
              std::string::npos)
        << url;
    // The best game's replay carries what the shortcut sent, no e-mail, and
    // replays to the game's score.
    replay_file best;
    std::string why;
    ASSERT_EQ(load_replay("replays/best.vxr", best, why), 1) << why;
    ASSERT_TRUE(best.header.has_submission);
    const std::string sent = submission_line(best.header.submission);
    EXPECT_EQ(sent.substr(0, sent.find("&rand=")),
              "submission player=Ann%20Lee&score=" + std::to_string(first.score));
    EXPECT_NE(url.find(sent.substr(sent.find("&rand=")).substr(0, 14)), std::string::npos)
        << "the same random number as the shortcut's: " << sent;
    EXPECT_NE(url.find("&check=" + best.header.submission.check), std::string::npos) << sent;
    EXPECT_EQ(std::string(best.bytes.begin(), best.bytes.end()).find("example.org"),
              std::string::npos)
        << "no e-mail in the replay";
    replay_outcome best_outcome;
    replay_game(best, false, replay_hooks(), best_outcome);
    EXPECT_TRUE(best_outcome.matches) << best_outcome.desync;
    EXPECT_EQ(best_outcome.score, first.score);

    // The second game, started the same way and from the same state as far
    // as the program would reset it: a fresh game over the old marks.
    const std::vector<uint8_t> marked_playfield = pixels_of(engine_ctx().images[img_playfield]);
    EXPECT_NE(marked_playfield, clean_playfield) << "the first game left marks";
    fake.plays.clear();
    typed_ = false;
    start_from(start_clock);
    click_play();
    ASSERT_EQ(game_menu->visible, 1);
    EXPECT_EQ(app_ctx().game.score, 0);
    EXPECT_EQ(app_ctx().game.finished, 0);
    EXPECT_EQ(app_ctx().game.player.energy, 100.0f);
    EXPECT_EQ(app_ctx().game.player.bombs, 3);
    EXPECT_EQ(app_ctx().high_scores.new_row, -1);
    EXPECT_EQ(pixels_of(engine_ctx().images[img_playfield]), marked_playfield) << "the marks stay";
    EXPECT_EQ(plays(),
              (std::vector<std::pair<int, Mix_Chunk*>>{{2, engine_ctx().sounds[snd_game_start]},
                                                       {0, engine_ctx().click_sound}}));

    // Played the same way it is the same game, to the frame.
    const game_result second = play_to_the_end("second_game.bmp");
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(app_ctx().high_scores.new_row, 0) << "an equal score goes above the older one";
}

// The program's music player with both pieces of the game's data loaded,
// freed again when the test ends however it ends.
struct loaded_music {
    loaded_music() {
        // The program's player is the same for every test: earlier games
        // have left it wanting and playing pieces it did not have.
        engine_ctx().background_music.free_all();
        err = stderr_of([] { engine_ctx().background_music.load(); });
    }
    ~loaded_music() { engine_ctx().background_music.free_all(); }
    std::string err;  // what the loading said
};

typedef fake_platform::music_call music_call;

// The music through the screens: the menus' piece from the start, looped;
// at Play it fades out and the game's fades in once it is quiet (never
// before: the mixer would hold the game up until the fade ended), and after
// the game the same the other way. Verifying the game's record then makes
// no music call, even with a change of piece pending.
TEST_F(whole_game, the_menus_music_fades_into_the_games_at_play_and_back_at_the_end) {
    loaded_music music;
    Mix_Music* menu_piece = engine_ctx().background_music.piece(music_menu);
    Mix_Music* game_piece = engine_ctx().background_music.piece(music_game);
    ASSERT_NE(menu_piece, nullptr);
    ASSERT_NE(game_piece, nullptr);
    ASSERT_NE(menu_piece, game_piece);
    // As run_program starts it, before the splash screens.
    start_music(music_menu);
    ASSERT_EQ(show_first_screen(), 1);
    for (int i = 0; i < 5; ++i)
        pass();
    ASSERT_EQ(fake.music_calls.size(), 1u) << "the menus' piece plays on, untouched";
    EXPECT_EQ(fake.music_calls[0].call, music_call::fade_in);
    EXPECT_EQ(fake.music_calls[0].music, menu_piece);
    EXPECT_EQ(fake.music_calls[0].loops, -1) << "looped for ever";
    EXPECT_EQ(fake.music_calls[0].ms, static_cast<int>(music_player::fade_in_ms));

    fake.music_fades_slowly = true;
    start_from(fake.clock);
    click_play();
    ASSERT_EQ(game_menu->visible, 1);
    pass();
    ASSERT_EQ(fake.music_calls.size(), 2u);
    EXPECT_EQ(fake.music_calls[1].call, music_call::fade_out);
    EXPECT_EQ(fake.music_calls[1].ms, static_cast<int>(music_player::fade_out_ms));
    for (int i = 0; i < 10; ++i)
        pass();
    EXPECT_EQ(fake.music_calls.size(), 2u) << "nothing starts while the menus' piece fades";
    fake.music_on = false;  // the fade is over
    pass();
    ASSERT_EQ(fake.music_calls.size(), 3u);
    EXPECT_EQ(fake.music_calls[2].call, music_call::fade_in);
    EXPECT_EQ(fake.music_calls[2].music, game_piece);
    EXPECT_EQ(fake.music_calls[2].loops, -1);

    fake.music_fades_slowly = false;
    play_to_the_end("music_game.bmp");
    ASSERT_EQ(main_menu->visible, 1);
    ASSERT_EQ(fake.music_calls.size(), 5u);
    EXPECT_EQ(fake.music_calls[3].call, music_call::fade_out) << "the game's piece goes";
    EXPECT_EQ(fake.music_calls[4].call, music_call::fade_in);
    EXPECT_EQ(fake.music_calls[4].music, menu_piece) << "the menus' piece is back";
    EXPECT_EQ(fake.music_calls[4].loops, -1);
    EXPECT_EQ(engine_ctx().background_music.playing(), music_menu);

    // The record of that game replayed as --verify does: no music call.
    fake.music_calls.clear();
    engine_ctx().background_music.request(music_game);
    replay_file file;
    std::string why;
    ASSERT_EQ(load_replay("replays/last.vxr", file, why), 1) << why;
    replay_outcome outcome;
    replay_game(file, false, replay_hooks(), outcome);
    EXPECT_TRUE(outcome.matches);
    EXPECT_TRUE(fake.music_calls.empty());
}

// Without its files the music is silence: one line for each, and the game
// goes on as before without a music call.
TEST_F(whole_game, missing_music_is_silence_and_a_line_each) {
    remove(music_files[music_menu]);
    remove(music_files[music_game]);
    loaded_music music;
    EXPECT_EQ(music.err, "music music/menu.ogg wasn't found\nmusic music/game.ogg wasn't found\n");
    engine_ctx().background_music.request(music_menu);
    engine_ctx().background_music.update();
    ASSERT_EQ(show_first_screen(), 1);
    pass();
    start_from(fake.clock);
    click_play();
    ASSERT_EQ(game_menu->visible, 1);
    for (int i = 0; i < 5; ++i)
        pass();
    fake.push_key_down(SDLK_ESCAPE);
    pass();
    pass();
    EXPECT_EQ(main_menu->visible, 1);
    EXPECT_TRUE(fake.music_calls.empty());
}

// Each game starts its frame clock afresh: a player who holds D while
// clicking Play five seconds after the previous game ended moves one frame's
// worth, not into the wall; and a stalled machine makes one step of 100 ms.
TEST_F(whole_game, a_new_game_and_a_stall_each_move_the_figure_one_frame) {
    ASSERT_NE(play_button, nullptr);
    ASSERT_EQ(show_first_screen(), 1);
    pass();
    start_from(fake.clock);
    click_play();
    ASSERT_EQ(game_menu->visible, 1);
    for (int i = 0; i < 10; ++i)
        pass();
    fake.push_key_down(SDLK_ESCAPE);
    pass();
    ASSERT_EQ(main_menu->visible, 1) << "Escape ended the first game";

    fake.clock += 5000;
    pass();
    fake.keys[SDLK_d] = 1;
    click_play();
    ASSERT_EQ(game_menu->visible, 1);
    EXPECT_EQ(app_ctx().game.player.x, 320.0f);
    pass();
    const float walk = 145.0f;  // pixels per second while D is held
    EXPECT_NEAR(app_ctx().game.player.x - 320.0f, walk * pass_ms / 1000.0f, 0.01f)
        << "one frame's worth";

    const float before = app_ctx().game.player.x;
    fake.clock += 2000;
    pass();
    EXPECT_NEAR(app_ctx().game.player.x - before, walk * 0.1f, 0.01f)
        << "a stall of 2 s is one step of 100 ms";
}

// The same whole game with the gamepad alone, from Play to the high score:
// the stick walks, the right stick aims, the trigger sprays; played again
// from the same start it is the same game, to the frame.
TEST_F(whole_game, a_seeded_game_played_with_the_gamepad_alone) {
    ASSERT_NE(play_button, nullptr);
    ASSERT_EQ(show_first_screen(), 1);
    pass();
    fake.start_pad();
    const uint32_t start_clock = fake.clock + 10000;
    const game_result first = play_with_the_pad(start_clock);
    printf("seeded gamepad game: score %d after %d frames\n", first.score, first.frames);
    ASSERT_EQ(main_menu->visible, 1) << "the game ended within " << pass_limit << " passes";
    EXPECT_EQ(app_ctx().game.finished, 1) << "ended by game over";
    EXPECT_GT(first.score, 0) << "the trigger sprayed where the right stick aimed";
    EXPECT_GT(first.farthest, 40.0f) << "the left stick walked the figure";
    expect_row_zero(first.score);
    if (HasFatalFailure())
        return;

    // Its record replays to the same game: every pass's record holds the
    // pad's walk and buttons, the pointer its right stick placed, the keys.
    replay_file file;
    std::string why;
    ASSERT_EQ(load_replay("replays/last.vxr", file, why), 1) << why;
    replay_outcome outcome;
    replay_game(file, false, replay_hooks(), outcome);
    EXPECT_TRUE(outcome.desync.empty()) << outcome.desync;
    EXPECT_EQ(outcome.score, first.score);
    EXPECT_EQ(outcome.passes, static_cast<uint32_t>(first.frames));
    EXPECT_TRUE(outcome.matches);

    typed_ = false;
    const game_result second = play_with_the_pad(start_clock);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.frames, first.frames);
}

}  // namespace
