// The application's bound functions: switching screens, quitting, and the
// authors screen drawing "english.txt" wrapped into its rectangle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/screens.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

class screens_test : public gui_test {
protected:
    // Each function name is set before bind_application_functions runs, since the later checks
    // need the buttons bound through those names.
    void SetUp() override {
        gui_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        main_menu = add_menu(0, "[main_menu]", false);
        authors_menu = add_menu(1, "[authors_menu]", false);
        strcpy(main_menu->function_name, "loop_main");
        strcpy(authors_menu->function_name, "loop_authors");
        quit_button = add_button(2, 0, 10, 10, 50, 20, "quit_button");
        strcpy(quit_button->function_name, "bt_quit");
        back_button = add_button(3, 1, 10, 10, 50, 20, "back_button");
        strcpy(back_button->function_name, "a_main");
        authors_button = add_button(4, 0, 10, 40, 50, 20, "authors_button");
        strcpy(authors_button->function_name, "a_authors");
        bind_application_functions();
        // A dark red background in the menu slot, so text shows against it.
        background = make_surface(640, 480, 16);
        SDL_FillRect(background, nullptr, SDL_MapRGB(background->format, 80, 0, 0));
        // TearDown empties this slot before freeing the surface, so the engine is not left holding
        // a freed surface.
        engine_ctx().images[img_menu_background] = background;
    }
    void TearDown() override {
        engine_ctx().images[img_menu_background] = nullptr;
        SDL_FreeSurface(background);
        scratch_.reset();
        gui_test::TearDown();
    }
    uint32_t white() { return SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255); }
    uint32_t dark_red() { return SDL_MapRGB(engine_ctx().screen->format, 80, 0, 0); }
    // Counts white pixels in rows y0..y1 of the screen.
    int white_pixels(int y0, int y1, int x0 = 0, int x1 = 640) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += read_pixel(engine_ctx().screen, x, y) == white();
        }
        return n;
    }

    menu* main_menu;
    menu* authors_menu;
    button* quit_button;
    button* back_button;
    button* authors_button;
    SDL_Surface* background;
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(screens_test, buttons_switch_screens_and_quit) {
    ASSERT_NE(authors_button->bound_function, nullptr);
    // a_authors hides the main menu and shows the authors menu.
    authors_button->call_bound_function(button_arguments());
    EXPECT_EQ(main_menu->visible, 0);
    EXPECT_EQ(authors_menu->visible, 1);

    // A pending mouse-up is set so the check below can see the switch reset the event type to 0.
    engine_ctx().current_event.type = SDL_MOUSEBUTTONUP;
    back_button->call_bound_function(button_arguments());
    EXPECT_EQ(main_menu->visible, 1);
    EXPECT_EQ(authors_menu->visible, 0);
    EXPECT_EQ(engine_ctx().current_event.type, 0) << "the click that switched screens is used up";

    EXPECT_EQ(gui_ctx().gui.quit, 0);
    quit_button->call_bound_function(button_arguments());
    EXPECT_EQ(gui_ctx().gui.quit, 1);
}

TEST_F(screens_test, a_missing_menu_is_reported_and_nothing_is_shown) {
    // After the rename no menu is called "[authors_menu]", so the switch fails.
    strcpy(authors_menu->name, "[credits]");
    std::string err = stderr_of([] { EXPECT_EQ(switch_to_menu("[authors_menu]"), 0); });
    EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [[authors_menu]]\n");
    // Both menus were added hidden, and the failed switch shows neither of them.
    EXPECT_EQ(main_menu->visible, 0);
    EXPECT_EQ(authors_menu->visible, 0);
}

TEST_F(screens_test, main_menu_loop_draws_the_background) {
    switch_to_menu("[main_menu]");
    call_loop_function(main_menu);
    // Opposite corners both show the background, so the loop covers the whole screen with it.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 0, 0), dark_red());
    EXPECT_EQ(read_pixel(engine_ctx().screen, 639, 479), dark_red());
}

TEST_F(screens_test, authors_text_is_wrapped_inside_its_rectangle) {
    // 8-pixel glyphs on 12-pixel lines, the figures the checks below rely on.
    block_font font_blocks(8, 12);
    // One paragraph of 400 words: far wider than 440 pixels, so it wraps,
    // and far longer than 350 pixels, so the bottom edge stops it.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "word ";
    write_file("english.txt", text + "\n");
    switch_to_menu("[authors_menu]");
    call_loop_function(authors_menu);
    // Together these checks describe a rectangle from x 100 to 540 and from y 100 to 450: 440 wide
    // and 350 tall.
    EXPECT_GT(white_pixels(100, 112, 100, 540), 0) << "the first line starts at (100, 100)";
    EXPECT_EQ(white_pixels(0, 100), 0) << "nothing above the rectangle";
    EXPECT_EQ(white_pixels(100, 480, 0, 100), 0) << "nothing left of it";
    EXPECT_EQ(white_pixels(100, 480, 540, 640), 0) << "nothing right of it: wrapped";
    EXPECT_EQ(white_pixels(450, 480), 0) << "nothing below it: clipped";
    EXPECT_GT(white_pixels(430, 450, 100, 540), 0) << "the text reaches down to the bottom";
    SDL_Rect clip;
    SDL_GetClipRect(engine_ctx().screen, &clip);
    // The clip rectangle set for the text is put back to the full screen after drawing.
    EXPECT_EQ(clip.w, 640) << "the clip rectangle is the whole screen again";
    EXPECT_EQ(clip.h, 480);
}

TEST_F(screens_test, authors_lines_come_one_paragraph_each) {
    block_font font_blocks(8, 12);
    // Three paragraphs, with the middle one empty: "a" on the line at y 100, the empty one at y
    // 112, "b" at y 124.
    write_file("english.txt", "a\n\nb\n");
    switch_to_menu("[authors_menu]");
    call_loop_function(authors_menu);
    EXPECT_GT(white_pixels(100, 111, 100, 110), 0) << "a";
    EXPECT_EQ(white_pixels(112, 123, 100, 110), 0) << "the empty paragraph takes a line";
    EXPECT_GT(white_pixels(124, 135, 100, 110), 0) << "b";
}

TEST_F(screens_test, authors_screen_without_its_file_shows_the_background_then_retries) {
    block_font font_blocks(8, 12);
    switch_to_menu("[authors_menu]");
    // No file: nothing is printed and only the background is drawn.
    std::string err = stderr_of([&] { call_loop_function(authors_menu); });
    EXPECT_EQ(err, "") << "a missing credits file is not reported";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 320, 240), dark_red());
    EXPECT_EQ(white_pixels(0, 480), 0);

    // The failure is not remembered: the next call opens the file that now exists.
    write_file("english.txt", "late\n");
    call_loop_function(authors_menu);
    EXPECT_GT(white_pixels(100, 112), 0) << "the next pass opens the file";
}

TEST_F(screens_test, an_overlong_authors_line_is_drawn_in_pieces) {
    block_font font_blocks(8, 12);
    // 1500 characters without a break character: the first 1023 are one
    // paragraph, the rest a second one. Each is cut inside the "word" at the
    // right edge, so both start at x 100 on their own line.
    write_file("english.txt", std::string(1500, 'x') + "\n");
    switch_to_menu("[authors_menu]");
    call_loop_function(authors_menu);
    // 440 / 8 = 55 characters a line: 1023 characters fill 19 lines (the
    // last one partly), then the rest starts on line 20 at y 100 + 19 * 12.
    int row = 100 + 19 * 12 + 5;
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, row), white());
    int last_of_first_piece = 1023 - 18 * 55;  // characters on line 19
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100 + last_of_first_piece * 8 + 4, 100 + 18 * 12 + 5),
              dark_red())
        << "the first piece ends early on its last line";
}

}  // namespace
