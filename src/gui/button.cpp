#include "gui/button.h"

#include <new>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"

int button::handle_event(int32_t px, int32_t py, int32_t button_byte, int32_t type) {
    if (!visible_menu() || exists != 1)
        return -1;
    // No hover look: without a mouse button a button stays normal.
    state = pointer_state(px, py, button_byte, type, false);
    return 0;
}

int button::draw() {
    menu* owner = drawing_menu();
    if (!owner)
        return 1;
    const int high = state != state_normal ? 1 : 0;

    if (owner->back_img) {
        // A texture: every button shows the image's top-left corner, shifted
        // by one pixel while pressed; the blit clips it to the image.
        SDL_Rect from;
        from.x = from.y = static_cast<Sint16>(high ? 0 : 1);
        from.w = static_cast<Uint16>(width);
        from.h = static_cast<Uint16>(height);
        SDL_Rect to;
        to.x = static_cast<Sint16>(x);
        to.y = static_cast<Sint16>(y);
        SDL_BlitSurface(owner->back_img, &from, engine_ctx().screen, &to);
    } else {
        draw_rect(x, y, width, height, owner->colors[high ? menu::bk_high_color : menu::bk_color],
                  0);
    }
    draw_rect(x, y, width, height, owner->colors[high ? menu::line_high_color : menu::line_color],
              1, static_cast<uint8_t>(high));

    // Centred, moved by a pixel while pressed, and not clipped to the button.
    const int64_t text_x =
        static_cast<int64_t>(x) + (static_cast<int64_t>(width) - text_width(caption)) / 2 + high;
    const int64_t text_y =
        static_cast<int64_t>(y) + (static_cast<int64_t>(height) - gfx_ctx().font.height) / 2 + high;
    set_text_color(owner->colors[high ? menu::text_high_color : menu::text_color]);
    draw_text(engine_ctx().screen, clamp_coordinate(text_x), clamp_coordinate(text_y), caption);
    return 0;
}

int button::fire() {
    if (state != state_click)
        return 0;
    // The function first: it may switch menus or quit, and the click still sounds.
    call_bound_function(button_arguments());
    play_sound(engine_ctx().click_sound, 0, 0);
    return 0;
}

int button::after_pass() {
    return fire();
}

namespace {

const section_words button_words = {
    "BUTTON %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new button!\n",
    "ERROR: Not enought memory for new button [%s]\n",
    "WARNING: This button isn't assigned to menu!!!\n",
};

}  // namespace

int read_button(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, button_words);
    button* created = new (std::nothrow) button;
    if (!section.start(created, kind_button))
        return 1;
    const bool complete = section.read_position_size(created) &&
                          section.read_caption(created->caption, sizeof created->caption) &&
                          section.read_font_size(created) &&
                          section.read_function_name(created, "  on_click func. [%s]\n");
    return section.finish(created, complete);
}
