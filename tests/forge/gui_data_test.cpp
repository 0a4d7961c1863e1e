// The forged menu script read by the game's own loader: no warning in its log,
// the three screens with their loop functions, buttons for every screen
// switch, laid out clear of the score table and the authors text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "data_files.h"
#include "gfx/font.h"
#include "gui/button.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "sdl_fixture.h"

namespace {

struct area {
    int x0, y0, x1, y1;  // both ends included
};

bool overlaps(const gui_object* o, const area& a) {
    // A button's outline reaches x + width and y + height.
    return o->x <= a.x1 && o->x + o->width >= a.x0 && o->y <= a.y1 && o->y + o->height >= a.y0;
}

class gui_data_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        // A copy, so that the load log is not written into the build's data;
        // one folder per test, since the tests of a binary run in parallel.
        scratch_ = std::make_unique<in_scratch_dir>();
        write_file("gui/main.gui", read_file(data_path("gui/main.gui")));
        // The widget pictures the settings screen's scroll bars and check box load.
        write_file("arrow.bmp", read_file(data_path("arrow.bmp")));
        write_file("gui/check.bmp", read_file(data_path("gui/check.bmp")));
        std::filesystem::create_directories("LOGs/load-gui");
        gui_ctx().gui.gui_clear();
        ::testing::internal::CaptureStderr();
        result_ = gui_ctx().gui.load_script("gui/main.gui");
        err_ = ::testing::internal::GetCapturedStderr();
        log_ = read_file("LOGs/load-gui/main.gui.log");

        font_image_ = SDL_LoadBMP(data_path("gfx/font.bmp").c_str());
        ASSERT_NE(font_image_, nullptr);
        ASSERT_TRUE(font_build(font_, font_image_));
    }
    void TearDown() override {
        gui_ctx().gui.gui_clear();
        if (font_image_)
            SDL_FreeSurface(font_image_);
        scratch_.reset();
    }

    // The slot of the named menu, or -1.
    int menu_slot(const char* name) {
        for (int i = 0; i < gui_slot_count; ++i) {
            gui_object* o = gui_ctx().gui.objects[i];
            if (o && o->kind == kind_menu && std::string(o->name) == name)
                return i;
        }
        return -1;
    }
    std::vector<button*> buttons_of(int slot) {
        std::vector<button*> found;
        for (gui_object* o : gui_ctx().gui.objects) {
            if (o && o->kind == kind_button && o->menu_index == slot) {
                found.push_back(static_cast<button*>(o));
            }
        }
        return found;
    }

    std::unique_ptr<in_scratch_dir> scratch_;
    int result_ = -1;
    std::string err_;
    std::string log_;
    SDL_Surface* font_image_ = nullptr;
    bitmap_font font_;
};

TEST_F(gui_data_test, loads_to_the_end_without_a_warning) {
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(log_.find("WARNING"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("ERROR"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("Error"), std::string::npos) << log_;
}

TEST_F(gui_data_test, four_screens_with_their_loop_functions_and_every_colour) {
    const struct {
        const char* menu;
        const char* loop;
    } screens[] = {{"[main_menu]", "loop_main"},
                   {"[game_menu]", "loop_game"},
                   {"[authors_menu]", "loop_authors"},
                   {"[settings_menu]", "loop_settings"}};
    for (const auto& screen : screens) {
        int slot = menu_slot(screen.menu);
        ASSERT_GE(slot, 0) << screen.menu;
        ASSERT_LT(slot, 128) << "widgets can only name menus in slots 0..127";
        const menu* m = static_cast<const menu*>(gui_ctx().gui.objects[slot]);
        // The game shows its screens with find_menu, which takes the lowest
        // object of the name whatever its kind: no widget may come first.
        EXPECT_EQ(gui_ctx().gui.find_menu(screen.menu), m) << screen.menu;
        EXPECT_STREQ(m->function_name, screen.loop);
        for (int entry = 0; entry < menu::color_count; ++entry) {
            if (entry == menu::edit_back_high_color || entry == menu::edit_font_high_color) {
                continue;  // no script key exists for these two
            }
            EXPECT_GT(m->colors[entry].a, 0.0f) << screen.menu << " colour " << entry;
        }
        // Alpha exactly 1 draws bevelled outlines.
        EXPECT_EQ(m->colors[menu::line_color].a, 1.0f);
        EXPECT_EQ(m->colors[menu::line_high_color].a, 1.0f);
    }
}

int bound_stub(int32_t, int32_t, int32_t, intptr_t) {
    return 0;
}

TEST_F(gui_data_test, every_function_the_game_binds_finds_its_objects) {
    // The names the game binds after loading, each taken by some object.
    for (const char* name :
         {"bt_quit", "loop_main", "loop_game", "loop_authors", "a_main", "a_game", "a_authors",
          "a_settings", "loop_settings", "on_sound_volume", "on_music_volume", "on_fullscreen",
          "on_window_size", "key_up", "key_left", "key_down", "key_right", "key_pause"}) {
        ::testing::internal::CaptureStderr();
        const int result = gui_ctx().gui.bind_function(name, bound_stub);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_EQ(result, 0) << name;
    }
    // And nothing in the script names a function the game does not bind.
    for (gui_object* o : gui_ctx().gui.objects) {
        if (o && o->function_name[0] != '\0') {
            EXPECT_EQ(o->bound_function, bound_stub) << o->name << " " << o->function_name;
        }
    }
}

TEST_F(gui_data_test, buttons_switch_screens_and_stay_clear_of_the_table_and_the_text) {
    const int line = font_.height;
    // "loop_main" draws ten rows at x 250, y 100: numbers from x 225, scores
    // ending at x 400. "loop_authors" draws its text clipped to 100..540 x 100..450.
    const area score_table = {225, 100, 400, 100 + 10 * line - 1};
    const area authors_text = {100, 100, 539, 449};
    const area screen_area = {0, 0, 639, 479};
    // "loop_settings" writes its prompt on one line at y 372.
    const area settings_prompt = {120, 372, 600, 372 + line - 1};

    const struct {
        const char* menu;
        std::set<std::string> functions;
        area keep_clear;
    } screens[] = {{"[main_menu]", {"a_game", "a_authors", "bt_quit", "a_settings"}, score_table},
                   {"[authors_menu]", {"a_main"}, authors_text},
                   {"[settings_menu]",
                    {"a_main", "key_up", "key_left", "key_down", "key_right", "key_pause"},
                    settings_prompt},
                   {"[game_menu]", {}, screen_area}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.menu);
        int slot = menu_slot(screen.menu);
        ASSERT_GE(slot, 0);
        std::set<std::string> functions;
        std::vector<button*> buttons = buttons_of(slot);
        for (button* b : buttons) {
            SCOPED_TRACE(b->name);
            functions.insert(b->function_name);
            EXPECT_FALSE(overlaps(b, screen.keep_clear));
            EXPECT_GE(b->x, 0);
            EXPECT_GE(b->y, 0);
            EXPECT_LE(b->x + b->width, 639);
            EXPECT_LE(b->y + b->height, 479);
            // The caption fits inside its button, with room for the outline.
            EXPECT_LE(text_width(font_, b->caption), b->width - 8) << b->caption;
            EXPECT_LE(line, b->height - 2);
            for (button* other : buttons) {
                if (other == b)
                    continue;
                area a = {other->x, other->y, other->x + other->width, other->y + other->height};
                EXPECT_FALSE(overlaps(b, a)) << "overlaps " << other->name;
            }
        }
        EXPECT_EQ(functions, screen.functions);
    }
}

}  // namespace
