#include "gui/check_box.h"

#include <new>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"

check_box::~check_box() {
    if (check_bitmap)
        SDL_FreeSurface(check_bitmap);
}

int check_box::handle_event(int32_t px, int32_t py, int32_t button_byte, int32_t type) {
    if (!visible_menu() || exists != 1)
        return -1;
    // Also with no button at all the pointer over the box gives it its hover fill.
    state = pointer_state(px, py, button_byte, type, true);
    if (state == state_click)
        checked = checked ? 0 : 1;
    return 0;
}

int check_box::draw() {
    menu* owner = drawing_menu();
    if (!owner)
        return 1;

    const int fill = state == state_normal ? menu::edit_back_color : menu::edit_back_high_color;
    draw_rect(x, y, width, height, owner->colors[fill], 0);
    if (checked == 1 && check_bitmap) {
        // Centred, also when larger than the box: it then overhangs every side.
        const int64_t left =
            static_cast<int64_t>(x) + (static_cast<int64_t>(width) - check_bitmap->w) / 2;
        const int64_t top =
            static_cast<int64_t>(y) + (static_cast<int64_t>(height) - check_bitmap->h) / 2;
        draw_surface(check_bitmap, left, top);
    }

    // Only the click pass highlights the outline and the caption.
    const int high = state == state_click ? 1 : 0;
    draw_rect(x, y, width, height, owner->colors[high ? menu::line_high_color : menu::line_color],
              1, static_cast<uint8_t>(high));
    const int64_t text_x = static_cast<int64_t>(x) + width + 5;
    const int64_t text_y =
        static_cast<int64_t>(y) + (static_cast<int64_t>(height) - gfx_ctx().font.height) / 2;
    set_text_color(owner->colors[high ? menu::text_high_color : menu::text_color]);
    draw_text(engine_ctx().screen, clamp_coordinate(text_x), clamp_coordinate(text_y), caption);
    return 0;
}

int check_box::after_pass() {
    // The script names an on-change function; it hears of every toggle, in
    // the pass of the click, after the box has drawn its new look.
    if (state == state_click)
        call_bound_function(check_box_arguments(checked));
    return 0;
}

SDL_Surface* load_check_bitmap(const char* path) {
    SDL_Surface* bitmap = load_bitmap(path);
    if (!bitmap || !bitmap->pixels || bitmap->w <= 0 || bitmap->h <= 0)
        return bitmap;
    // For the 8-bit bitmaps this is made for, the first byte is the palette
    // index of the top-left pixel, which thus becomes transparent.
    SDL_LockSurface(bitmap);
    const Uint8 key = static_cast<const Uint8*>(bitmap->pixels)[0];
    SDL_UnlockSurface(bitmap);
    SDL_SetColorKey(bitmap, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    return bitmap;
}

namespace {

const section_words check_box_words = {
    "CHECKBOX %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new checkbox!\n",
    "ERROR: Not enought memory for new checkbox [%s]\n",
    "WARNING: This box isn't assigned to menu!!!\n",
};

// The bitmap line: the path is logged, then whether the bitmap loaded, with
// the surface's address in full. A box without its bitmap is not complete.
bool read_check_bitmap(script_section& section, check_box* box) {
    return section.read_picture("  check bitmap [%s] ... ", load_check_bitmap, &box->check_bitmap,
                                true) &&
           box->check_bitmap;
}

}  // namespace

int read_check_box(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, check_box_words);
    check_box* created = new (std::nothrow) check_box;
    if (!section.start(created, kind_check_box))
        return 1;
    // A bitmap that does not load discards the box; its function line is then
    // left for the main loop, which reads it as an ordinary token.
    const bool complete = section.read_position_size(created) &&
                          section.read_caption(created->caption, sizeof created->caption) &&
                          section.read_font_size(created) && read_check_bitmap(section, created) &&
                          section.read_function_name(created, "  on_change func. [%s]\n");
    return section.finish(created, complete);
}
