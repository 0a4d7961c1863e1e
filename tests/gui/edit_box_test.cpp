// The edit box: focus by click and loss by a press outside, editing through
// edit_key with its capacity and overwrite rule, the blinking cursor and the
// visible part while focused, and Return handing the text to its function.
#include <string.h>

#include <string>
#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

// Four distinct opaque colours, so each pixel read in the draw tests shows which part painted it:
// the fill, the plain outline, the highlighted outline or the text.
const rgba_color back = {0, 0, 1, 1};
const rgba_color line = {1, 1, 1, 1};
const rgba_color line_high = {1, 1, 0, 1};
const rgba_color ink = {0, 1, 0, 1};

// Each case starts with a visible menu in slot 0, painted with these colours, and an empty edit
// box in slot 1 owned by it at (100, 200), 40 x 20.
class edit_box_test : public gui_test {
protected:
    void SetUp() override {
        // The base set-up comes first so the table is empty. The menu is added before the box,
        // whose owner index 0 must name it.
        gui_test::SetUp();
        owner = add_menu(0, "[form]");
        owner->colors[menu::edit_back_color] = back;
        owner->colors[menu::line_color] = line;
        owner->colors[menu::line_high_color] = line_high;
        owner->colors[menu::edit_font_color] = ink;
        box = add_edit_box(1, 0, bx, by, bw, bh);
    }

    void pass(const SDL_Event& event) {
        engine_ctx().current_event = event;
        gui_ctx().gui.process_frame();
    }
    // Types `text` into the focused box, one pass per key.
    void type(const std::string& text) {
        // Each character goes through unsigned char, so bytes above 127 become sym and unicode
        // values 128..255 rather than negative numbers.
        for (char c : text)
            pass(key_event(static_cast<SDLKey>(static_cast<unsigned char>(c)),
                           static_cast<unsigned char>(c)));
    }

    // Both edges are inclusive, so (bx + bw, by + bh) is still inside the box and bx - 1 or bx +
    // bw + 1 is outside.
    static const int bx = 100, by = 200, bw = 40, bh = 20;
    menu* owner = nullptr;
    edit_box* box = nullptr;
};

// --- handle_event and the focus ------------------------------------------

TEST_F(edit_box_test, state_by_button_and_pointer_and_a_left_release_inside_takes_the_focus) {
    // For each button byte and event type: the state expected after a call inside the box, and
    // whether that call takes the focus. Outside, the state is always state_normal and the focus
    // stays null.
    struct row {
        int button_byte;
        int type;
        int inside;
        bool focuses;
    };
    // Only a left release (byte 1, button up) gives state_click and the focus. A left press only
    // holds, middle and right releases get their own states, and motion or byte 4 count as held.
    const row rows[] = {
        {1, SDL_MOUSEBUTTONUP, state_click, true},
        {1, SDL_MOUSEBUTTONDOWN, state_held, false},
        {2, SDL_MOUSEBUTTONUP, state_middle_button, false},
        {3, SDL_MOUSEBUTTONUP, state_right_button, false},
        {0, SDL_MOUSEMOTION, state_held, false},
        {4, SDL_MOUSEBUTTONUP, state_held, false},
    };
    // Both far edges count as inside.
    const int inside[][2] = {{bx, by}, {bx + bw, by + bh}, {bx + 20, by + 10}};
    const int outside[][2] = {{bx - 1, by}, {bx + bw + 1, by}, {bx, by + bh + 1}};
    for (const row& r : rows) {
        for (const auto& p : inside) {
            // The focus is cleared before every call, so the check sees only what this one call
            // did.
            gui_ctx().gui.focus = nullptr;
            EXPECT_EQ(box->handle_event(p[0], p[1], r.button_byte, r.type), 0);
            EXPECT_EQ(box->state, r.inside) << "byte " << r.button_byte << " type " << r.type;
            EXPECT_EQ(gui_ctx().gui.focus == box, r.focuses) << "byte " << r.button_byte;
        }
        for (const auto& p : outside) {
            gui_ctx().gui.focus = nullptr;
            EXPECT_EQ(box->handle_event(p[0], p[1], r.button_byte, r.type), 0);
            EXPECT_EQ(box->state, state_normal);
            EXPECT_EQ(gui_ctx().gui.focus, nullptr);
        }
    }
    // Hidden menu, or no menu at all: ignored.
    owner->visible = 0;
    // The state is set to held beforehand, to show that a hidden menu leaves it untouched and
    // makes the call return -1.
    box->state = state_held;
    EXPECT_EQ(box->handle_event(bx + 1, by + 1, 1, SDL_MOUSEBUTTONUP), -1);
    EXPECT_EQ(box->state, state_held);
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
    owner->visible = 1;
    // Slot 7 holds nothing, so the owner lookup fails, prints an error and returns -1.
    box->menu_index = 7;
    std::string err =
        stderr_of([&] { EXPECT_EQ(box->handle_event(bx + 1, by + 1, 1, SDL_MOUSEBUTTONUP), -1); });
    EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [7]\n");
}

TEST_F(edit_box_test, the_focus_moves_by_clicks_and_a_press_outside_takes_it) {
    edit_box* other = add_edit_box(2, 0, 300, 200, 40, 20);
    struct step {
        SDL_Event event;
        gui_object* focus;
    };
    // The focus carries over from step to step. A press outside removes it, a release or drag
    // outside does not, and a click released inside another box moves the focus there.
    const std::vector<step> steps = {
        {mouse_event(SDL_MOUSEBUTTONDOWN, bx + 5, by + 5, 1, 1), nullptr},
        {mouse_event(SDL_MOUSEBUTTONUP, bx + 5, by + 5, 1, 0), box},
        {mouse_event(SDL_MOUSEBUTTONUP, 10, 10, 1, 0), box},  // a release outside keeps it
        {mouse_event(SDL_MOUSEMOTION, 10, 10, 1, 0), box},    // so does a drag
        {mouse_event(SDL_MOUSEBUTTONDOWN, bx + 5, by + 5, 3, 1), box},  // a press inside too
        {mouse_event(SDL_MOUSEBUTTONUP, 305, 205, 1, 0), other},        // a click on another box
        {mouse_event(SDL_MOUSEBUTTONDOWN, 10, 10, 3, 1), nullptr},      // any press outside
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        pass(steps[i].event);
        EXPECT_EQ(gui_ctx().gui.focus, steps[i].focus) << "step " << i;
    }
}

// --- edit_key --------------------------------------------------------------

TEST_F(edit_box_test, edit_key_applies_key_presses_to_the_text) {
    struct key {
        SDLKey sym;
        uint16_t unicode;
    };
    // Each row gives the starting text, the keys pressed, the resulting text and the return value
    // of the last edit_key; Return yields 5 and leaves the text as it was.
    struct row {
        const char* start;
        std::vector<key> keys;
        const char* text;
        int last_result;
    };
    const row rows[] = {
        {"", {{SDLK_a, 'a'}, {SDLK_b, 'B'}}, "aB", 0},
        {"ab", {{SDLK_BACKSPACE, 8}}, "a", 0},
        {"", {{SDLK_BACKSPACE, 8}, {SDLK_BACKSPACE, 8}}, "", 0},  // nothing to remove
        {"ab", {{SDLK_TAB, 9}}, "ab", 0},
        {"ab", {{SDLK_RETURN, 13}}, "ab", 5},
        {"ab", {{SDLK_LSHIFT, 0}, {SDLK_UP, 0}, {SDLK_F1, 0}}, "ab", 0},  // no character
        // Control characters and any other value go in as their low byte.
        {"", {{SDLK_a, 1}}, "\x01", 0},
        {"", {{SDLK_ESCAPE, 27}}, "\x1b", 0},
        {"", {{SDLK_e, 0xE9}}, "\xe9", 0},
        {"", {{SDLK_s, 0x0161}}, "a", 0},
        // A low byte of 0 would end the text before the cursor: not typed.
        {"ab", {{SDLK_a, 0x0100}}, "ab", 0},
        {"ab", {{SDLK_WORLD_0, 0x0200}, {SDLK_WORLD_1, 0xFF00}}, "ab", 0},
        {"", {{SDLK_a, 'a'}, {SDLK_c, 0x0100}, {SDLK_b, 'b'}}, "ab", 0},
        {"", {{SDLK_c, 0x0100}, {SDLK_BACKSPACE, 8}}, "", 0},
        // The keypad after translate_keypad: digits, "." and "/".
        {"", {{SDLK_KP7, '7'}, {SDLK_KP_PERIOD, '.'}, {SDLK_KP_DIVIDE, '/'}}, "7./", 0},
    };
    for (const row& r : rows) {
        char text[edit_text_size] = {};
        copy_text_field(text, sizeof text, r.start);
        // A text of n characters starts with its cursor at n - 1, or -1 when the text is empty,
        // and each row checks that this rule still holds after its keys.
        int32_t cursor = static_cast<int32_t>(strlen(text)) - 1;
        int result = -1;
        for (const key& k : r.keys) {
            engine_ctx().current_event = key_event(k.sym, k.unicode);
            result = edit_key(text, &cursor);
        }
        EXPECT_STREQ(text, r.text) << r.start;
        EXPECT_EQ(cursor, static_cast<int32_t>(strlen(r.text)) - 1) << r.start;
        EXPECT_EQ(result, r.last_result) << r.start;
    }
    // Only key presses count: a release, a mouse event or no event change nothing.
    char text[edit_text_size] = "x";
    int32_t cursor = 0;
    SDL_Event others[] = {key_event(SDLK_a, 'a'), mouse_event(SDL_MOUSEBUTTONUP, 1, 1, 1, 0),
                          key_event(SDLK_RETURN, 13)};
    // Turning the first copy into a key release and the last into no event leaves only the event
    // type to tell them apart from real presses.
    others[0].type = SDL_KEYUP;
    others[2].type = SDL_NOEVENT;
    for (const SDL_Event& e : others) {
        engine_ctx().current_event = e;
        EXPECT_EQ(edit_key(text, &cursor), 0);
    }
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(cursor, 0);
}

TEST_F(edit_box_test, at_100_characters_a_new_one_replaces_the_last_and_nothing_overflows) {
    // The text in a buffer with guard bytes behind its 101.
    struct guarded {
        char text[edit_text_size];
        char guard[16];
    } g;
    // Any write past the 101-byte text changes one of these 'G' bytes, which the cursor checks
    // below compare.
    memset(g.guard, 'G', sizeof g.guard);
    memset(g.text, 0, sizeof g.text);
    int32_t cursor = -1;
    // Cycles through 'a'..'z', so i = 27 types 'b'; after 100 keys the text is full and the cursor
    // is 99.
    for (int i = 0; i < 100; ++i) {
        engine_ctx().current_event = key_event(SDLK_a, static_cast<uint16_t>('a' + i % 26));
        edit_key(g.text, &cursor);
    }
    EXPECT_EQ(strlen(g.text), 100u);
    EXPECT_EQ(cursor, 99);
    const std::string first99(g.text, 99);
    // When the text is full, each new character overwrites index 99, while the length, the cursor
    // and the first 99 characters stay unchanged.
    for (char c : {'X', 'Y', 'Z'}) {
        engine_ctx().current_event = key_event(SDLK_x, static_cast<uint16_t>(c));
        EXPECT_EQ(edit_key(g.text, &cursor), 0);
        EXPECT_EQ(cursor, 99);
        EXPECT_EQ(strlen(g.text), 100u);
        EXPECT_EQ(std::string(g.text, 99), first99);
        EXPECT_EQ(g.text[99], c);
    }
    // Nor does a character whose low byte is 0 take the last one's place.
    engine_ctx().current_event = key_event(SDLK_x, 0x0100);
    EXPECT_EQ(edit_key(g.text, &cursor), 0);
    EXPECT_EQ(strlen(g.text), 100u);
    EXPECT_EQ(g.text[99], 'Z');
    EXPECT_EQ(cursor, 99);
    // Backspace still removes the last character, so the next key appends again at index 99.
    engine_ctx().current_event = key_event(SDLK_BACKSPACE, 8);
    edit_key(g.text, &cursor);
    EXPECT_EQ(strlen(g.text), 99u);
    EXPECT_EQ(cursor, 98);

    // A cursor that does not fit the text's room is held to it.
    for (int32_t bad : {5000, 100, INT32_MAX, -2, INT32_MIN}) {
        memset(g.text, 0, sizeof g.text);
        cursor = bad;
        engine_ctx().current_event = key_event(SDLK_q, 'q');
        edit_key(g.text, &cursor);
        engine_ctx().current_event = key_event(SDLK_BACKSPACE, 8);
        edit_key(g.text, &cursor);
        EXPECT_GE(cursor, -1) << bad;
        EXPECT_LE(cursor, 99) << bad;
        EXPECT_EQ(std::string(g.guard, sizeof g.guard), std::string(16, 'G')) << bad;
    }
}

TEST_F(edit_box_test, typing_reaches_only_the_focused_box_and_goes_behind_its_text) {
    edit_box* other = add_edit_box(2, 0, 300, 200, 40, 20, "zz");
    copy_text_field(box->caption, sizeof box->caption, "abc");
    box->cursor_position = 2;  // an initial text of n characters: cursor n - 1
    // Before any click the focus is null, so this key reaches no box.
    type("x");
    EXPECT_STREQ(box->caption, "abc");  // nothing has the focus yet
    // A left release inside the box gives it the focus; the keys then go behind "abc", leaving the
    // cursor at 4 for a length of 5.
    pass(mouse_event(SDL_MOUSEBUTTONUP, bx + 5, by + 5, 1, 0));
    type("de");
    EXPECT_STREQ(box->caption, "abcde");
    EXPECT_EQ(box->cursor_position, 4);
    EXPECT_STREQ(other->caption, "zz");
    // Even while its menu is hidden, the focused box takes the keys.
    owner->visible = 0;
    type("f");
    EXPECT_STREQ(box->caption, "abcdef");
}

TEST_F(edit_box_test, the_keypad_types_digits_and_confirms_through_the_loop) {
    box->bound_function = record_one;
    gui_ctx().gui.focus = box;
    // With Num Lock off these keys carry no character, and the loop's keypad translation supplies
    // '1', '9', '.', '0' and '/'. Minus keeps the '-' it was pushed with.
    for (SDLKey sym : {SDLK_KP1, SDLK_KP9, SDLK_KP_PERIOD, SDLK_KP0, SDLK_KP_DIVIDE})
        fake.push_key_down(sym, 0);  // as with Num Lock off: no character
    fake.push_key_down(SDLK_KP_MINUS, '-');
    // Keypad Enter reaches the box as Return: the bound function receives the caption's address
    // and the focus is dropped. The quit event then ends the loop, and stderr is captured so the
    // "OK" line stays out of the test output.
    fake.push_key_down(SDLK_KP_ENTER, 0);
    fake.push_quit();
    std::string err = stderr_of([] { gui_ctx().gui.run_event_loop(); });
    EXPECT_STREQ(box->caption, "19.0/-");
    ASSERT_EQ(bound_calls.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bound_calls[0].d), "19.0/-");
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
}

// --- Return ------------------------------------------------------------------

TEST_F(edit_box_test, return_calls_the_function_with_the_text_address_and_drops_the_focus) {
    // The first round has a bound function and the second has none; in both, Return prints the
    // "OK" line, with the function's address or a null pointer.
    for (int bound = 1; bound >= 0; --bound) {
        bound_calls.clear();
        copy_text_field(box->caption, sizeof box->caption, "Ann");
        box->cursor_position = 2;
        box->bound_function = bound ? record_one : nullptr;
        pass(mouse_event(SDL_MOUSEBUTTONUP, bx + 5, by + 5, 1, 0));
        ASSERT_EQ(gui_ctx().gui.focus, box);
        type("a");
        std::string err = stderr_of([&] { pass(key_event(SDLK_RETURN, 13)); });
        // The expected line is formatted with the same %p, so it matches however the platform
        // prints pointers.
        char expected[64];
        snprintf(expected, sizeof expected, "OK [%p]\n",
                 bound ? reinterpret_cast<void*>(record_one) : nullptr);
        EXPECT_EQ(err, expected);
        EXPECT_EQ(gui_ctx().gui.focus, nullptr);
        EXPECT_STREQ(box->caption, "Anna");  // Return itself is not typed
        if (bound) {
            ASSERT_EQ(bound_calls.size(), 1u);
            EXPECT_EQ(bound_calls[0].a, 0);
            EXPECT_EQ(bound_calls[0].b, 0);
            EXPECT_EQ(bound_calls[0].c, 0);
            // The bound function receives 0, 0, 0 and the address of the caption itself, not a
            // copy of it.
            EXPECT_EQ(bound_calls[0].d, reinterpret_cast<intptr_t>(box->caption));
        } else {
            EXPECT_TRUE(bound_calls.empty());
        }
        // Unfocused, further keys go nowhere.
        type("b");
        EXPECT_STREQ(box->caption, "Anna");
    }
}

// --- draw ------------------------------------------------------------------

TEST_F(edit_box_test, the_outline_is_sunken_in_the_click_pass_and_while_focused) {
    struct row {
        int state;
        bool focused;
        uint32_t top_left, bottom_right;
    };
    // Flat (normal or held): top and left edges in the line colour, bottom and right edges in
    // pixel value 0. Sunken (the click pass or focused): top and left edges 0, bottom and right
    // edges highlighted.
    const row rows[] = {
        {state_normal, false, map_color(line), 0},
        {state_held, false, map_color(line), 0},
        {state_click, false, 0, map_color(line_high)},
        {state_normal, true, 0, map_color(line_high)},
    };
    for (const row& r : rows) {
        // The screen is filled with 0x1234 first, so reading 0 proves the box painted that edge
        // and did not leave it untouched.
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        box->state = static_cast<int8_t>(r.state);
        gui_ctx().gui.focus = r.focused ? box : nullptr;
        EXPECT_EQ(box->draw(), 0);
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 20, by + 10), map_color(back)) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 20, by), r.top_left) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx, by + 10), r.top_left) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 20, by + bh), r.bottom_right) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + bw, by + 10), r.bottom_right) << r.state;
    }
    // draw returns 1, and paints nothing, for a box that does not exist or whose owner slot 9 is
    // empty.
    box->exists = 0;
    EXPECT_EQ(box->draw(), 1);
    box->exists = 1;
    box->menu_index = 9;
    EXPECT_EQ(box->draw(), 1);
}

// The last column in which row `y` of the screen holds the text colour, or -1.
int last_ink(int y) {
    const uint32_t pixel = map_color(ink);
    int last = -1;
    for (int x = 0; x < engine_ctx().screen->w; ++x) {
        if (read_pixel(engine_ctx().screen, x, y) == pixel)
            last = x;
    }
    return last;
}

int first_ink(int y) {
    const uint32_t pixel = map_color(ink);
    for (int x = 0; x < engine_ctx().screen->w; ++x) {
        if (read_pixel(engine_ctx().screen, x, y) == pixel)
            return x;
    }
    return -1;
}

TEST_F(edit_box_test, focused_it_shows_the_last_20_characters_with_the_blinking_cursor) {
    block_font glyphs(3, 7);  // every glyph a 3-pixel block, 6 rows tall
    // gw is the advance of one character, so n characters end at column text_x + n * gw - 1.
    const int gw = text_width("A");
    // With bh 20 and a glyph height of 7, the text row starts at by + 6 = 206.
    const int text_x = bx + 1, text_y = by + (bh - 7) / 2;
    struct row {
        int length;  // of the text
        bool focused;
        uint32_t ticks;
        int first, last;  // columns of ink on the text's row
    };
    // The cursor shows while the time modulo 600 is 0..300. Example: 25 characters at tick 0 gives
    // the last 19 characters plus the cursor, 20 advances; at tick 301 only the 19 characters
    // remain.
    const row rows[] = {
        // Not focused: the whole text, beyond the box's right edge.
        {25, false, 0, text_x, text_x + 25 * gw - 1},
        {3, false, 0, text_x, text_x + 3 * gw - 1},
        // Focused: text and cursor cut to 20 characters, cursor last.
        {25, true, 0, text_x, text_x + 20 * gw - 1},
        {19, true, 300, text_x, text_x + 20 * gw - 1},
        // A space for a cursor: the text's last 19 characters, then nothing.
        {25, true, 301, text_x, text_x + 19 * gw - 1},
        {25, true, 599, text_x, text_x + 19 * gw - 1},
        {25, true, 600, text_x, text_x + 20 * gw - 1},
        {3, true, 1, text_x, text_x + 4 * gw - 1},
        {3, true, 901, text_x, text_x + 3 * gw - 1},
        {0, true, 100, text_x, text_x + gw - 1},  // only the cursor
        {0, true, 400, -1, -1},
    };
    for (const row& r : rows) {
        // The caption is all 'W', so every glyph is the same block and only the count and the
        // cursor change the extent of the ink.
        copy_text_field(box->caption, sizeof box->caption, std::string(r.length, 'W').c_str());
        box->cursor_position = r.length - 1;
        gui_ctx().gui.focus = r.focused ? box : nullptr;
        // The fake platform's clock sets the tick count that draw reads for the blink.
        fake.clock = r.ticks;
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        box->draw();
        EXPECT_EQ(first_ink(text_y + 2), r.first) << r.length << " at " << r.ticks;
        EXPECT_EQ(last_ink(text_y + 2), r.last) << r.length << " at " << r.ticks;
        // The rows just above and below the 6-pixel glyph band stay empty, which pins the vertical
        // centring.
        EXPECT_EQ(last_ink(text_y - 1), -1);
        EXPECT_EQ(last_ink(text_y + 6), -1);
    }
}

// The box is empty, so any ink in row text_y comes from the cursor alone.
TEST_F(edit_box_test, the_cursor_blinks_301_ms_on_and_299_ms_off_on_the_platform_clock) {
    block_font glyphs(3, 7);
    gui_ctx().gui.focus = box;
    const int text_y = by + (bh - 7) / 2;
    int on = 0;
    // 6000 is a multiple of 600, so the 600 ticks cover one whole cycle: ticks 6000..6300 are on,
    // 301 of them.
    for (uint32_t t = 6000; t < 6600; ++t) {
        fake.clock = t;
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        box->draw();
        if (last_ink(text_y) >= 0)
            ++on;
    }
    EXPECT_EQ(on, 301);
}

}  // namespace
