// Shared set-up of the GUI tests: headless video, the scripted platform, an
// empty object table before and after every test, and small builders.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/label.h"
#include "sdl_fixture.h"

class gui_test : public sdl_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A visible or hidden menu named `name` in `slot`.
    menu* add_menu(int slot, const char* name, bool visible = true);
    // A button of the menu in `menu_slot` at x, y, w, h.
    button* add_button(int slot, int menu_slot, int x, int y, int w, int h,
                       const char* name = "button");
    label* add_label(int slot, int menu_slot, int x, int y, const char* caption);

    fake_platform fake;
};

// An object of any kind code that records what the manager does with it.
class probe_object : public gui_object {
public:
    explicit probe_object(uint8_t kind_code, int8_t owner = 0);

    // Records the call; the state becomes 4 outside the rectangle, else 3.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;
    int draw() override;
    // Answers with `key_result` and points at `text`.
    int take_key(char** text_out) override;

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

// Installs, as the program's font, one whose every glyph is a solid block
// `body` pixels wide and `height` - 1 rows tall in the full text colour; the
// destructor puts the font back to none.
class block_font {
public:
    block_font(int body, int height);
    ~block_font();
    block_font(const block_font&) = delete;
    block_font& operator=(const block_font&) = delete;

    SDL_Surface* image;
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
