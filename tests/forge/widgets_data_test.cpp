// The forged widget demonstration script read by the game's own loader: a
// clean log, every widget kind on its one menu with a function of its own,
// and a layout in which nothing leaves the screen or covers anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_files.h"
#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"
#include "sdl_fixture.h"

namespace {

// What a widget covers on the screen, both ends included.
struct area {
    // Inclusive corners.
    int x0, y0, x1, y1;
    bool overlaps(const area& o) const {
        // Because ends are inclusive, areas sharing a single edge column overlap: x1 = 10 and o.x0
        // = 10 count as touching.
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

// Each test gets a fresh load of the script in SetUp, with its return value, stderr and log kept
// for the checks.
class widgets_data_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        // The script and the files it names in a copy, so that the load log
        // stays out of the build's data; one folder per test.
        scratch_ = std::make_unique<in_scratch_dir>();
        // Copies the files under the same relative names that the loader and the check-mark test
        // open.
        for (const char* file : {"gui/widgets.gui", "gui/check.bmp", "gui/dish.bmp", "arrow.bmp"})
            write_file(file, read_file(data_path(file)));
        // An empty file in LOGs/load-gui, the folder the load log is read back from.
        write_file("LOGs/load-gui/.keep", "");
        // The game's font in force, as the loader sizes list boxes by it.
        font_image_ = SDL_LoadBMP(data_path("gfx/font.bmp").c_str());
        ASSERT_NE(font_image_, nullptr);
        // Keyed by its first pixel byte, read as an 8-bit value.
        SDL_SetColorKey(font_image_, SDL_SRCCOLORKEY,
                        static_cast<const Uint8*>(font_image_->pixels)[0]);
        ASSERT_TRUE(font_build(gfx_ctx().font, font_image_));
        // Clearing first leaves only this script's objects in the list the tests walk.
        gui_ctx().gui.gui_clear();
        ::testing::internal::CaptureStderr();
        result_ = gui_ctx().gui.load_script("gui/widgets.gui");
        err_ = ::testing::internal::GetCapturedStderr();
        log_ = read_file("LOGs/load-gui/widgets.gui.log");
    }
    // The GUI is cleared and the default font restored before the scratch folder is released.
    void TearDown() override {
        gui_ctx().gui.gui_clear();
        gfx_ctx().font = bitmap_font();
        if (font_image_)
            SDL_FreeSurface(font_image_);
        scratch_.reset();
    }

    // Skips empty slots and menus, so only widgets are returned.
    std::vector<gui_object*> widgets() {
        std::vector<gui_object*> found;
        for (gui_object* o : gui_ctx().gui.objects) {
            if (o && o->kind != kind_menu)
                found.push_back(o);
        }
        return found;
    }

    // The screen area a widget draws on, its caption included.
    area covered(gui_object* o) {
        // Traced for a check box at x = 100, 12 wide, with a 40-pixel caption: x1 = 100 + 12 + 5 +
        // 40 - 1 = 156. An image with no picture gets x1 = x - 1, an empty span.
        switch (o->kind) {
            case kind_label:
                return {o->x, o->y, o->x + text_width(static_cast<label*>(o)->caption) - 1,
                        o->y + gfx_ctx().font.height - 1};
            case kind_check_box: {
                const check_box* c = static_cast<check_box*>(o);
                return {o->x, o->y, o->x + o->width + 5 + text_width(c->caption) - 1,
                        o->y + o->height};
            }
            case kind_image: {
                const SDL_Surface* p = static_cast<image*>(o)->picture;
                return {o->x, o->y, o->x + (p ? p->w : 0) - 1, o->y + (p ? p->h : 0) - 1};
            }
            case kind_scrollbar: {
                const scrollbar* s = static_cast<scrollbar*>(o);
                // Scrollbars cover the union of their track and both arrow buttons.
                return {std::min(o->x, s->dec_button_x), std::min(o->y, s->dec_button_y),
                        std::max(o->x + o->width, s->inc_button_x + s->button_width),
                        std::max(o->y + o->height, s->inc_button_y + s->button_height)};
            }
            default:  // outlines reach x + width and y + height
                return {o->x, o->y, o->x + o->width, o->y + o->height};
        }
    }

    std::unique_ptr<in_scratch_dir> scratch_;
    SDL_Surface* font_image_ = nullptr;
    int result_ = -1;
    std::string err_;
    std::string log_;
};

TEST_F(widgets_data_test, loads_to_the_end_without_a_complaint) {
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(err_, "");
    // Any of these words in the log fails, even when the load returned 0.
    for (const char* word : {"WARNING", "ERROR", "Error"})
        EXPECT_EQ(log_.find(word), std::string::npos) << word << " in\n" << log_;
}

TEST_F(widgets_data_test, every_kind_stands_on_the_one_menu_in_the_game_colours) {
    gui_object* shown = gui_ctx().gui.find_menu("[widgets_menu]");
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->kind, kind_menu);
    const menu* m = static_cast<const menu*>(shown);
    for (int entry = 0; entry < menu::color_count; ++entry) {
        if (entry == menu::edit_back_high_color || entry == menu::edit_font_high_color)
            continue;  // no script key exists for these two
        // A zero alpha marks a colour the script left unset.
        EXPECT_GT(m->colors[entry].a, 0.0f) << "colour " << entry;
    }

    std::map<int, int> kinds;
    std::set<int> orientations;
    for (gui_object* o : widgets()) {
        SCOPED_TRACE(o->name);
        ++kinds[o->kind];
        // menu_index indexes the same object list, and that entry must be the one menu found
        // above.
        EXPECT_EQ(gui_ctx().gui.objects[o->menu_index], shown) << "on the one menu";
        if (o->kind == kind_scrollbar) {
            const scrollbar* s = static_cast<scrollbar*>(o);
            orientations.insert(s->orientation);
            EXPECT_NE(s->arrow_image, nullptr);
            EXPECT_GE(s->position, s->range_min);
            EXPECT_LE(s->position, s->range_max);
        } else if (o->kind == kind_image) {
            const SDL_Surface* p = static_cast<image*>(o)->picture;
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->w, o->width) << "the script gives the picture's own size";
            EXPECT_EQ(p->h, o->height);
        } else if (o->kind == kind_list_box) {
            const list_box* l = static_cast<list_box*>(o);
            // At least two lines must stay hidden, so scrolling has something to show.
            EXPECT_GT(l->line_count, l->visible_lines + 1) << "enough lines to scroll";
        } else if (o->kind == kind_check_box) {
            const check_box* c = static_cast<check_box*>(o);
            ASSERT_NE(c->check_bitmap, nullptr);
            // The tick leaves a pixel of margin on each side of the box.
            EXPECT_LE(c->check_bitmap->w, c->width - 2) << "the tick fits inside the box";
            EXPECT_LE(c->check_bitmap->h, c->height - 2);
        }
    }
    for (int kind : {kind_button, kind_label, kind_check_box, kind_edit_box, kind_image,
                     kind_scrollbar, kind_list_box}) {
        EXPECT_GE(kinds[kind], 1) << "kind " << kind;
    }
    // Both scrollbar orientations must appear.
    EXPECT_EQ(orientations, (std::set<int>{orientation_vertical, orientation_horizontal}));
}

TEST_F(widgets_data_test, every_widget_that_reacts_calls_a_function_of_its_own) {
    std::set<std::string> names;
    for (gui_object* o : widgets()) {
        SCOPED_TRACE(o->name);
        const bool reacts = o->kind != kind_label && o->kind != kind_image;
        // A function name is set exactly when the widget reacts; labels and images must leave it
        // empty.
        EXPECT_EQ(o->function_name[0] != '\0', reacts);
        if (reacts) {
            // insert returns false as its second member for a name already seen.
            EXPECT_TRUE(names.insert(o->function_name).second) << o->function_name << " twice";
        }
    }
    EXPECT_STREQ(gui_ctx().gui.find_menu("[widgets_menu]")->function_name, "loop_widgets");
}

TEST_F(widgets_data_test, nothing_leaves_the_screen_or_covers_another_widget) {
    const std::vector<gui_object*> all = widgets();
    for (gui_object* o : all) {
        SCOPED_TRACE(o->name);
        const area a = covered(o);
        EXPECT_GE(a.x0, 0);
        EXPECT_GE(a.y0, 0);
        // Inclusive bounds of the 640 x 480 screen, matching the inclusive areas.
        EXPECT_LE(a.x1, 639);
        EXPECT_LE(a.y1, 479);
        for (gui_object* other : all) {
            if (other != o) {
                // Every pair is checked from both sides, so one overlap reports twice.
                EXPECT_FALSE(a.overlaps(covered(other))) << "covers " << other->name;
            }
        }
    }
}

TEST_F(widgets_data_test, texts_fit_their_widgets) {
    for (gui_object* o : widgets()) {
        SCOPED_TRACE(o->name);
        if (o->kind == kind_button) {
            // Leaves 8 pixels of width around the caption and 2 of height around the font.
            EXPECT_LE(text_width(static_cast<button*>(o)->caption), o->width - 8);
            EXPECT_LE(gfx_ctx().font.height, o->height - 2);
        } else if (o->kind == kind_edit_box) {
            // Room for the starting text and a few typed letters.
            EXPECT_LE(text_width(static_cast<edit_box*>(o)->caption) + 60, o->width - 2);
            EXPECT_LE(gfx_ctx().font.height, o->height - 2);
        } else if (o->kind == kind_list_box) {
            const list_box* l = static_cast<list_box*>(o);
            for (int i = 0; i < l->line_count; ++i) {
                // Each line must fit beside the scroll buttons.
                EXPECT_LE(text_width(l->lines[i]), o->width - l->scroll_button_width - 2)
                    << l->lines[i];
            }
        }
    }
}

TEST_F(widgets_data_test, the_check_mark_is_an_8_bit_tick_keyed_by_its_first_byte) {
    SDL_Surface* s = SDL_LoadBMP("gui/check.bmp");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->BitsPerPixel, 8) << "the check box keys it by its first pixel byte";
    const uint8_t* pixels = static_cast<const uint8_t*>(s->pixels);
    const uint8_t clear = pixels[0];
    // The palette entry behind the first byte must be the sprite key.
    const SDL_Color key = s->format->palette->colors[clear];
    EXPECT_EQ(rgb_value({key.r, key.g, key.b}), (rgb_value{255, 0, 255}));
    // Clear corners, ink in the middle and towards the lower left (the short
    // stroke of the tick) and the upper right (the long one).
    int ink = 0, lower_left = 0, upper_right = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (pixels[y * s->pitch + x] == clear)
                continue;
            ++ink;
            // Quadrants split at integer halves: with w = 13, columns 0 to 5 are the left half.
            lower_left += x < s->w / 2 && y >= s->h / 2;
            upper_right += x >= s->w / 2 && y < s->h / 2;
        }
    }
    // Bottom-right and top-right corners.
    EXPECT_EQ(pixels[(s->h - 1) * s->pitch + s->w - 1], clear);
    EXPECT_EQ(pixels[s->w - 1], clear);
    // More than a sixth of the pixels are ink: 12 x 12 needs at least 25.
    EXPECT_GT(ink, s->w * s->h / 6);
    EXPECT_GT(lower_left, 0);
    EXPECT_GT(upper_right, 0);
    SDL_FreeSurface(s);
}

}  // namespace
