#include "gui/edit_box.h"

#include <string.h>

#include <new>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"

int edit_box::handle_event(int32_t px, int32_t py, int32_t button_byte, int32_t type) {
    if (!visible_menu() || exists != 1)
        return -1;
    state = pointer_state(px, py, button_byte, type, true);
    if (state == state_click)
        gui_ctx().gui.focus = this;
    return 0;
}

namespace {

// The cursor blinks with the tick count: an underscore for 301 ms, then a
// space for 299 ms, every 600 ms.
char cursor_glyph() {
    return platform().ticks() % 600 <= 300 ? '_' : ' ';
}

}  // namespace

int edit_box::draw() {
    menu* owner = drawing_menu();
    if (!owner)
        return 1;
    const bool focused = gui_ctx().gui.focus == this;

    draw_rect(x, y, width, height, owner->colors[menu::edit_back_color], 0);
    const int high = state == state_click || focused ? 1 : 0;
    draw_rect(x, y, width, height, owner->colors[high ? menu::line_high_color : menu::line_color],
              1, static_cast<uint8_t>(high));

    const int64_t text_x = static_cast<int64_t>(x) + 1;
    const int64_t text_y =
        static_cast<int64_t>(y) + (static_cast<int64_t>(height) - gfx_ctx().font.height) / 2;
    set_text_color(owner->colors[menu::edit_font_color]);
    if (!focused) {
        // The whole text, however far it reaches beyond the box.
        draw_text(engine_ctx().screen, clamp_coordinate(text_x), clamp_coordinate(text_y), caption);
        return 0;
    }
    // The text and the cursor, cut to its last visible_length characters.
    char shown[edit_text_size + 1];
    size_t length = strnlen(caption, edit_text_capacity);
    memcpy(shown, caption, length);
    shown[length++] = cursor_glyph();
    shown[length] = '\0';
    const char* tail = shown;
    if (visible_length >= 0 && length > static_cast<size_t>(visible_length))
        tail += length - visible_length;
    draw_text(engine_ctx().screen, clamp_coordinate(text_x), clamp_coordinate(text_y), tail);
    return 0;
}

int edit_box::take_key(char** text) {
    if (text)
        *text = caption;
    return edit_key(caption, &cursor_position);
}

int edit_key(char* caption, int32_t* cursor_position) {
    if (engine_ctx().current_event.type != SDL_KEYDOWN || !caption || !cursor_position)
        return 0;
    // The cursor names the last character; held to the text's room so that a
    // bad value can never put a character outside it.
    int32_t last = *cursor_position;
    if (last < -1)
        last = -1;
    if (last > edit_text_capacity - 1)
        last = edit_text_capacity - 1;

    const SDL_keysym& key = engine_ctx().current_event.key.keysym;
    switch (key.sym) {
        case SDLK_BACKSPACE:
            if (last >= 0) {
                caption[last] = '\0';
                --last;
            }
            break;
        case SDLK_TAB:
            break;
        case SDLK_RETURN:
            *cursor_position = last;
            return edit_key_return;
        default:
            // Only the low byte is stored; a character whose low byte is 0
            // (U+0100, U+0200, ...) would be a terminator that cuts the text
            // off before its cursor, so it is not typed at all.
            if ((key.unicode & 0xFF) != 0) {
                // At 100 characters the new one takes the last one's place.
                if (last < edit_text_capacity - 1)
                    ++last;
                caption[last] = static_cast<char>(key.unicode & 0xFF);
                caption[last + 1] = '\0';
            }
            break;
    }
    *cursor_position = last;
    return 0;
}

namespace {

const section_words edit_box_words = {
    "EDITBOX %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new editbox!\n",
    "ERROR: Not enought memory for new editbox [%s]\n",
    "WARNING: This editbox isn't assigned to menu!!!\n",
};

// The initial text: a token of at most 100 characters (a longer one is cut),
// and the cursor on its last character.
bool read_text(script_section& section, edit_box* box) {
    if (!section.value(scan_script(section.script, "%s\n", box->caption, sizeof box->caption)))
        return false;
    box->cursor_position = static_cast<int32_t>(strlen(box->caption)) - 1;
    fprintf(section.log, "  caption [%s] - cursor position [%d]\n", box->caption,
            box->cursor_position);
    return true;
}

}  // namespace

int read_edit_box(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, edit_box_words);
    edit_box* created = new (std::nothrow) edit_box;
    if (!section.start(created, kind_edit_box))
        return 1;
    const bool complete = section.read_position_size(created) && read_text(section, created) &&
                          section.read_font_size(created) &&
                          section.read_function_name(created, "  on_change func. [%s]\n");
    created->visible_length = edit_visible_length;
    return section.finish(created, complete);
}
