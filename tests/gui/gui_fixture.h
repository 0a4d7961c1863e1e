// Shared set-up of the GUI tests: headless video, the scripted platform, an
// empty object table before and after every test, and small builders.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/gui_manager.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/scrollbar.h"
#include "sdl_fixture.h"

class gui_test : public sdl_test {
protected:
    void SetUp() override;

    // A visible or hidden menu named `name` in `slot`.
    menu* add_menu(int slot, const char* name, bool visible = true);
    // A button of the menu in `menu_slot` at x, y, w, h.
    button* add_button(int slot, int menu_slot, int x, int y, int w, int h,
                       const char* name = "button");
    label* add_label(int slot, int menu_slot, int x, int y, const char* caption);
    // A check box at x, y, w, h; it owns `bitmap` (may be null).
    check_box* add_check_box(int slot, int menu_slot, int x, int y, int w, int h,
                             SDL_Surface* bitmap = nullptr);
    // An image widget at x, y; it owns `picture` (may be null).
    image* add_image(int slot, int menu_slot, int x, int y, SDL_Surface* picture);
    // An edit box at x, y, w, h holding `text`, its cursor on the last character.
    edit_box* add_edit_box(int slot, int menu_slot, int x, int y, int w, int h,
                           const char* text = "");
    // A vertical scroll bar as the reader leaves it: track (100, 50) 20 x 100,
    // arrow buttons 20 x 20 above (y 30) and below (y 150), range
    // 0..range_max, step 1, value 0, no bound function.
    scrollbar* add_vertical_scrollbar(int slot, int menu_slot, int32_t range_max);

    // One pass of the widget part with `event` in the record, or without an
    // event (type 0, the rest of the record as the last event left it).
    void pass(const SDL_Event& event);
    void empty_pass();

    fake_platform fake;
};

// A gui_test that runs in a scratch folder of its own with a "LOGs" folder,
// for loading scripts.
class script_test : public gui_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` to "test.gui", loads it, and keeps what went to stderr.
    int load(const std::string& text);
    // The load log of "test.gui".
    std::string log();

    std::string err;

private:
    std::unique_ptr<in_scratch_dir> scratch_;
};

// An object of any kind code that records what the manager does with it.
class probe_object : public gui_object {
public:
    explicit probe_object(uint8_t kind_code, int8_t owner = 0);

    // Records the call; the state becomes 4 outside the rectangle, else 3.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;
    int draw() override;
    // Records the call in the journal.
    int after_pass() override;
    // Answers with `key_result` and points at `text`.
    int take_key(char** text_out) override;

    // Every handle_event, draw and after_pass of every probe, in order, as
    // "<name>:handle", "<name>:draw" and "<name>:after".
    static std::vector<std::string> journal;

    struct call {
        int32_t x, y, button, type;
    };
    std::vector<call> events;
    int draws = 0;
    int keys = 0;
    std::vector<int> key_syms;  // the key of current_event at each take_key
    int key_result = 0;
    char text[16] = "typed";
};

// Records every bound-function call: which function (by tag) and its arguments.
struct bound_call {
    int tag;
    int32_t a, b, c;
    intptr_t d;
};
extern std::vector<bound_call> bound_calls;

// Bound functions that only record themselves (tags 1, 2 and 3).
int record_one(int32_t a, int32_t b, int32_t c, intptr_t d);
int record_two(int32_t a, int32_t b, int32_t c, intptr_t d);
int record_three(int32_t a, int32_t b, int32_t c, intptr_t d);

// Opaque colours the widget tests paint menus with; a test file takes them
// with `using namespace paint;`.
namespace paint {
const rgba_color red = {1, 0, 0, 1};
const rgba_color green = {0, 1, 0, 1};
const rgba_color blue = {0, 0, 1, 1};
const rgba_color white = {1, 1, 1, 1};
const rgba_color yellow = {1, 1, 0, 1};
const rgba_color cyan = {0, 1, 1, 1};
const rgba_color magenta = {1, 0, 1, 1};
const rgba_color grey = {0.5f, 0.5f, 0.5f, 1};
}  // namespace paint
