// The end of a game on the game's own data: the forged catalogue, font and
// menu script. The name entry shows the new row in red on the main menu, the
// e-mail prompt comes up under the table; both are saved as screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>

#include "app/globals.h"
#include "app/score_table.h"
#include "app/screens.h"
#include "app/startup.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "game/game_scene.h"
#include "gfx/font.h"
#include "gui_fixture.h"

namespace {

// A game that ends on its first frame with a new best score.
class best_score_scene : public game_scene {
public:
    int run_frame() override {
        score = 4200;
        finished = 1;
        return 1;
    }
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
        for (int i = 0; i < high_scores.count; ++i) {
            snprintf(high_scores.entries[i].name, 20, "Player %d", i + 1);
            high_scores.entries[i].score = 1000 - 100 * i;
        }
        high_scores.new_row = -1;
        game_screen_scene = &played;
        switch_to_menu("[main_menu]");
    }
    void TearDown() override {
        game_screen_scene = &game;
        unsetenv("VEXALON_SCORE_SECRET");
        gui.gui_clear();
        free_catalogue();
        scratch_.reset();
    }

    // The object of the script that calls `function`.
    gui_object* bound_to(const char* function) {
        for (gui_object* o : gui.objects) {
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
                n += read_pixel(screen, x, y) == color;
        }
        return n;
    }

    const char* shortcut = "The Best Players.url";
    watched_platform fake;
    best_score_scene played;
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(end_of_game_screens, name_entry_in_the_red_row_then_the_email_prompt) {
    ASSERT_NE(font.height, 0) << "the forged font is loaded";
    gui_object* game_button = bound_to("a_game");
    gui_object* game_menu = gui.find_menu("[game_menu]");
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
    const uint32_t red = SDL_MapRGB(screen->format, 255, 0, 0);
    const uint32_t white = SDL_MapRGB(screen->format, 255, 255, 255);
    int red_in_name = -1;
    int white_in_prompt = -1;
    // The name is in when only its Return and the e-mail's line are left;
    // the e-mail is in when only its Return is.
    fake.on_delay = [&] {
        if (red_in_name < 0 && fake.queue.size() == email_events + 2) {
            red_in_name = count(red, 250, 100, 350, 100 + font.height);
            SDL_SaveBMP(screen, "name_entry.bmp");
        } else if (white_in_prompt < 0 && fake.queue.size() == 2) {
            white_in_prompt = count(white, 200, 300, 500, 340 + font.height);
            SDL_SaveBMP(screen, "email_entry.bmp");
        }
    };
    game_button->bound_function(0, 0, 0, 0);
    call_loop_function(game_menu);

    EXPECT_GT(red_in_name, 0) << "the typed name in red in row 0";
    EXPECT_GT(white_in_prompt, 0) << "the prompt and the address in white";
    EXPECT_STREQ(high_scores.entries[0].name, "Ann Lee");
    EXPECT_NE(read_file(shortcut).find("player=Ann%20Lee&score=4200&email=ann%40example.org&"),
              std::string::npos);
    EXPECT_EQ(read_file("scores").size(), 240u);
}

// The name entry takes 100 pixels of the forged font. Once a character is
// refused for its width, the narrower ones after it are refused too, until a
// Backspace: a name is cut short, never silently respelled.
TEST_F(end_of_game_screens, a_name_too_wide_is_cut_where_the_first_character_was_refused) {
    ASSERT_NE(font.height, 0) << "the forged font is loaded";
    gui_object* game_button = bound_to("a_game");
    gui_object* game_menu = gui.find_menu("[game_menu]");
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
        game_button->bound_function(0, 0, 0, 0);
        call_loop_function(game_menu);
        EXPECT_STREQ(high_scores.entries[0].name, c.saved);
    }
    EXPECT_EQ(text_width("WWWWWM"), 100);
}

}  // namespace
