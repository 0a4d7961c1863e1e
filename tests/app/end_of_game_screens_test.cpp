// The end of a game on the game's own data: the forged catalogue, font and
// menu script. The name entry shows the new row in red on the main menu, the
// e-mail prompt comes up under the table; both are saved as screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/score_table.h"
#include "app/screens.h"
#include "app/startup.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "game/game_scene.h"
#include "gfx/font.h"
#include "gfx/game_words.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

// A game that ends on its first frame with a new best score (or the score
// a test sets).
class best_score_scene : public game_scene {
public:
    int run_frame() override {
        score = final_score;
        finished = 1;
        return 1;
    }
    int final_score = 4200;
};

// Runs a hook whenever the modal input sleeps between its passes.
class watched_platform : public fake_platform {
public:
    void delay(uint32_t ms) override {
        fake_platform::delay(ms);
        if (on_delay)
            on_delay();
    }
    std::function<void()> on_delay;
};

class end_of_game_screens : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        copy_game_data_here();
        setenv("VEXALON_SCORE_SECRET", "SeCrEt-10!", 1);
        // As start-up loads them; the table is filled below.
        stderr_of([] {
            load_catalogue("datalist");
            load_scores_and_gui();
        });
        for (int i = 0; i < app_ctx().high_scores.count; ++i) {
            snprintf(app_ctx().high_scores.entries[i].name, 20, "Player %d", i + 1);
            app_ctx().high_scores.entries[i].score = 1000 - 100 * i;
        }
        app_ctx().high_scores.new_row = -1;
        app_ctx().game_screen_scene = &played;
        switch_to_menu("[main_menu]");
    }
    void TearDown() override {
        app_ctx().game_screen_scene = &app_ctx().game;
        unsetenv("VEXALON_SCORE_SECRET");
        gui_ctx().gui.gui_clear();
        free_catalogue();
        scratch_.reset();
    }

    // The object of the script that calls `function`.
    gui_object* bound_to(const char* function) {
        for (gui_object* o : gui_ctx().gui.objects) {
            if (o && strcmp(o->function_name, function) == 0)
                return o;
        }
        return nullptr;
    }

    // Pixels of `color` in a band of the screen.
    int count(uint32_t color, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += read_pixel(engine_ctx().screen, x, y) == color;
        }
        return n;
    }

    const char* shortcut = "The Best Players.url";
    watched_platform fake;
    best_score_scene played;
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(end_of_game_screens, name_entry_in_the_red_row_then_the_email_prompt) {
    ASSERT_NE(gfx_ctx().font.height, 0) << "the forged font is loaded";
    gui_object* game_button = bound_to("a_game");
    gui_object* game_menu = gui_ctx().gui.find_menu("[game_menu]");
    ASSERT_NE(game_button, nullptr);
    ASSERT_NE(game_menu, nullptr);
    ASSERT_EQ(game_menu->bound_function != nullptr, true) << "the script names loop_game";

    // Each line: a pause as the prompt shows, the keys, a pause in which the
    // input idles (and the screen is looked at), then Return.
    auto type_and_look = [&](const char* text) {
        fake.push_pause();
        for (const char* p = text; *p; ++p) {
            fake.push_key_down(static_cast<SDLKey>(*p), static_cast<uint16_t>(*p));
            fake.push_key_up(static_cast<SDLKey>(*p));
        }
        fake.push_pause();
        fake.push_key_down(SDLK_RETURN, 13);
        fake.push_key_up(SDLK_RETURN);
    };
    type_and_look("Ann Lee");
    const size_t email_events = 2 * strlen("ann@example.org") + 4;
    type_and_look("ann@example.org");
    const uint32_t red = SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0);
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    int red_in_name = -1;
    int white_in_prompt = -1;
    // The name is in when only its Return and the e-mail's line are left;
    // the e-mail is in when only its Return is.
    fake.on_delay = [&] {
        if (red_in_name < 0 && fake.queue.size() == email_events + 2) {
            red_in_name = count(red, 250, 100, 350, 100 + gfx_ctx().font.height);
            SDL_SaveBMP(engine_ctx().screen, "name_entry.bmp");
        } else if (white_in_prompt < 0 && fake.queue.size() == 2) {
            white_in_prompt = count(white, 200, 300, 500, 340 + gfx_ctx().font.height);
            SDL_SaveBMP(engine_ctx().screen, "email_entry.bmp");
        }
    };
    game_button->call_bound_function(button_arguments());
    call_loop_function(game_menu);

    EXPECT_GT(red_in_name, 0) << "the typed name in red in row 0";
    EXPECT_GT(white_in_prompt, 0) << "the prompt and the address in white";
    EXPECT_STREQ(app_ctx().high_scores.entries[0].name, "Ann Lee");
    EXPECT_NE(read_file(shortcut).find("player=Ann%20Lee&score=4200&email=ann%40example.org&"),
              std::string::npos);
    EXPECT_EQ(read_file("scores").size(), 240u);
}

// The name entry takes 100 pixels of the forged font. Once a character is
// refused for its width, the narrower ones after it are refused too, until a
// Backspace: a name is cut short, never silently respelled.
TEST_F(end_of_game_screens, a_name_too_wide_is_cut_where_the_first_character_was_refused) {
    ASSERT_NE(gfx_ctx().font.height, 0) << "the forged font is loaded";
    gui_object* game_button = bound_to("a_game");
    gui_object* game_menu = gui_ctx().gui.find_menu("[game_menu]");
    ASSERT_NE(game_button, nullptr);
    ASSERT_NE(game_menu, nullptr);
    struct width_case {
        const char* typed;  // "\b" is Backspace
        const char* saved;
        // What slipping narrower letters in after a refusal would have made:
        // it fits, so the case shows the refusal holding. Null: none.
        const char* respelled;
    };
    const width_case cases[] = {
        {"Bot3 compat", "Bot3 comp", "Bot3 compt"},
        {"WWWWWWil", "WWWWW", "WWWWWil"},
        {"Bot3 compat\bl", "Bot3 coml", nullptr},  // typing goes on after Backspace
        {"WWWWWMi.", "WWWWWM", nullptr},           // exactly 100 pixels is kept
        {"Ann Lee", "Ann Lee", nullptr},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_LE(text_width(c.saved), 100);
        if (c.respelled) {
            EXPECT_LE(text_width(c.respelled), 100) << "the case does not test the refusal";
        }
        fake.type_line(c.typed);
        fake.type_line("");
        game_button->call_bound_function(button_arguments());
        call_loop_function(game_menu);
        EXPECT_STREQ(app_ctx().high_scores.entries[0].name, c.saved);
    }
    EXPECT_EQ(text_width("WWWWWM"), 100);
}

// The first game of the run shows the controls; the next ones do not.
TEST_F(end_of_game_screens, only_the_first_game_shows_the_controls) {
    gui_object* game_button = bound_to("a_game");
    ASSERT_NE(game_button, nullptr);
    game_button->call_bound_function(button_arguments());
    EXPECT_EQ(played.controls_left_ms, 5000);
    played.controls_left_ms = 1200;  // part of the time played
    game_button->call_bound_function(button_arguments());
    EXPECT_EQ(played.controls_left_ms, 0);
    EXPECT_EQ(played.games_started, 2);
}

struct entry_line_case {
    const char* name;
    int score;  // the table holds 1000, 900, ... 100
    const char* line;
    bool email;  // a new best score asks for the e-mail
};

// While the name is typed, one line under the table tells the player what to
// do, in the table's red, centred; it is drawn before the modal input and
// stays while the keys come. A new best score then shows the e-mail prompt
// with what becomes of the address and where the shortcut file is.
TEST_F(end_of_game_screens, the_entry_line_under_the_table_and_the_email_words) {
    ASSERT_NE(gfx_ctx().font.height, 0) << "the forged font is loaded";
    gui_object* game_button = bound_to("a_game");
    gui_object* game_menu = gui_ctx().gui.find_menu("[game_menu]");
    ASSERT_NE(game_button, nullptr);
    ASSERT_NE(game_menu, nullptr);
    const entry_line_case cases[] = {
        {"new_best", 4200, words::new_best, true},
        {"top_ten", 750, words::top_ten, false},
    };
    const uint32_t red = SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0);
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    const int line_y = 100 + (app_ctx().high_scores.count + 1) * gfx_ctx().font.height;
    const int email_words_y = 340 + 2 * gfx_ctx().font.height;
    for (const entry_line_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < app_ctx().high_scores.count; ++i)
            app_ctx().high_scores.entries[i].score = 1000 - 100 * i;
        played.final_score = c.score;
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        fake.push_pause();
        fake.push_key_down(SDLK_a, 'a');
        fake.push_key_up(SDLK_a);
        fake.push_pause();
        fake.push_key_down(SDLK_RETURN, 13);
        fake.push_key_up(SDLK_RETURN);
        if (c.email) {
            fake.push_pause();
            fake.push_key_down(SDLK_b, 'b');
            fake.push_key_up(SDLK_b);
            fake.push_pause();
            fake.push_key_down(SDLK_RETURN, 13);
            fake.push_key_up(SDLK_RETURN);
        }
        int left = -1, right = -1, below_before = -1, email_words = -1;
        bool name_seen = false;
        fake.on_delay = [&] {
            // After the typed letter, while its Return is still to come.
            // (The input sleeps at each pause: the name's second one leaves
            // its Return and, for a new best, the e-mail's line.)
            if (!name_seen && fake.queue.size() == (c.email ? 8u : 2u)) {
                name_seen = true;
                for (int x = 0; x < engine_ctx().screen->w; ++x)
                    if (count(red, x, line_y, x + 1, line_y + gfx_ctx().font.height) > 0) {
                        if (left < 0)
                            left = x;
                        right = x;
                    }
                below_before = count(white, 0, email_words_y, 640, 480);
                if (c.email)
                    SDL_SaveBMP(engine_ctx().screen, "/tmp/pause_entry_line.bmp");
            } else if (c.email && email_words < 0 && fake.queue.size() == 2) {
                email_words =
                    count(white, 0, email_words_y, 640, email_words_y + 3 * gfx_ctx().font.height);
                SDL_SaveBMP(engine_ctx().screen, "/tmp/pause_email_words.bmp");
            }
        };
        game_button->call_bound_function(button_arguments());
        call_loop_function(game_menu);
        fake.on_delay = nullptr;
        const int w = text_width(c.line);
        ASSERT_LE(w, 620) << "fits the screen";
        EXPECT_NEAR(left, (640 - w) / 2, 2);
        EXPECT_NEAR(right - left, w, 6);
        if (c.email) {
            EXPECT_GT(email_words, below_before + 100) << "the e-mail words under the field";
        }
    }
}

}  // namespace
