#include "gui/gui_object.h"

#include <math.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/media_check.h"
#include "gfx/primitives.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"

int gui_object::after_pass() {
    return 0;
}

int gui_object::take_key(char**) {
    return 0;
}

gui_object::~gui_object() = default;

bool gui_object::contains(int32_t px, int32_t py) const {
    // In 64 bits: a script may give positions and sizes near the int limits.
    int64_t right = static_cast<int64_t>(x) + width;
    int64_t bottom = static_cast<int64_t>(y) + height;
    return px >= x && px <= right && py >= y && py <= bottom;
}

int8_t gui_object::pointer_state(int32_t px, int32_t py, int32_t button_byte, int32_t type,
                                 bool hover) const {
    if (!contains(px, py))
        return state_normal;
    if (button_byte == SDL_BUTTON_LEFT && type == SDL_MOUSEBUTTONUP)
        return state_click;
    if (button_byte == SDL_BUTTON_MIDDLE)
        return state_middle_button;
    if (button_byte == SDL_BUTTON_RIGHT)
        return state_right_button;
    if (button_byte == 0 && !hover)
        return state_normal;
    return state_held;
}

menu* gui_object::visible_menu() const {
    menu* owner = gui_ctx().gui.get_menu(menu_index);
    if (!owner || owner->visible != 1)
        return nullptr;
    return owner;
}

bool gui_object::menu_slot_occupied() const {
    // A signed byte never reaches past the table; only a negative one names no slot.
    return menu_index >= 0 && gui_ctx().gui.objects[menu_index] != nullptr;
}

menu* gui_object::drawing_menu() const {
    if (exists == 0 || !menu_slot_occupied())
        return nullptr;
    menu* owner = gui_ctx().gui.get_menu(menu_index);
    if (!owner || !engine_ctx().screen)
        return nullptr;
    return owner;
}

int gui_object::call_bound_function(const bound_arguments& arguments) {
    if (!bound_function)
        return 0;
    // A bound function may run a loop of its own whose widgets call theirs:
    // the outer caller is put back afterwards. `this` is not used after the
    // call, which may have deleted it.
    const gui_object* outer = gui_ctx().calling_object;
    gui_ctx().calling_object = this;
    const int result = bound_function(arguments.a, arguments.b, arguments.c, arguments.d);
    gui_ctx().calling_object = outer;
    return result;
}

const gui_object* bound_caller() {
    return gui_ctx().calling_object;
}

bound_arguments menu_loop_arguments() {
    return bound_arguments();
}

bound_arguments button_arguments() {
    return bound_arguments();
}

bound_arguments check_box_arguments(uint8_t checked) {
    bound_arguments arguments;
    arguments.a = checked;
    return arguments;
}

bound_arguments scrollbar_arguments(int32_t range_min, int32_t range_max, int32_t value) {
    bound_arguments arguments;
    arguments.a = range_min;
    arguments.b = range_max;
    arguments.c = value;
    return arguments;
}

bound_arguments list_box_arguments(int32_t x, int32_t y) {
    bound_arguments arguments;
    arguments.a = x;
    arguments.b = y;
    arguments.c = SDL_MOUSEBUTTONUP;
    return arguments;
}

bound_arguments edit_box_arguments(const char* text) {
    bound_arguments arguments;
    arguments.d = reinterpret_cast<intptr_t>(text);
    return arguments;
}

const char* edit_box_text(intptr_t d) {
    return reinterpret_cast<const char*>(d);
}

menu::~menu() {
    if (back_img)
        SDL_FreeSurface(back_img);
}

int menu::draw() {
    return 0;
}

int menu::handle_event(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

int show(gui_object* target) {
    if (target)
        target->visible = 1;
    return 0;
}

int hide(gui_object* target) {
    if (target)
        target->visible = 0;
    return 0;
}

int call_loop_function(gui_object* target) {
    if (target && target->visible == 1)
        target->call_bound_function(menu_loop_arguments());
    return 0;
}

namespace {

// One colour component as the pixel format takes it: the product truncated to
// an integer, of which the format keeps the low 8 bits (1.2 gives 306, so 50).
// Values beyond the int range or not numbers at all come from a bad script;
// they reduce modulo 256 the same way instead of overflowing the conversion.
Uint8 color_component(float value) {
    double product = trunc(static_cast<double>(value) * 255.0);
    if (!isfinite(product))
        return 0;
    double low = fmod(product, 256.0);
    if (low < 0)
        low += 256.0;
    return static_cast<Uint8>(low);
}

// An outline edge off the screen is not drawn; holding the corners to one
// pixel beyond the screen keeps every visible pixel and spares the outline
// loops from walking a huge rectangle pixel by pixel.
int hold_near_screen(int64_t value, int size) {
    if (value < -1)
        return -1;
    if (value > size)
        return size;
    return static_cast<int>(value);
}

}  // namespace

uint32_t map_color(const rgba_color& color) {
    if (!engine_ctx().screen)
        return 0;
    return SDL_MapRGB(engine_ctx().screen->format, color_component(color.r),
                      color_component(color.g), color_component(color.b));
}

void draw_rect(int x, int y, int w, int h, const rgba_color& color, int mode, uint8_t style) {
    if (color.a == 0.0f || !engine_ctx().screen)
        return;
    uint32_t pixel = map_color(color);
    if (mode == 1) {
        int x1 = hold_near_screen(x, engine_ctx().screen->w);
        int y1 = hold_near_screen(y, engine_ctx().screen->h);
        int x2 = hold_near_screen(static_cast<int64_t>(x) + w, engine_ctx().screen->w);
        int y2 = hold_near_screen(static_cast<int64_t>(y) + h, engine_ctx().screen->h);
        bool locked =
            SDL_MUSTLOCK(engine_ctx().screen) && SDL_LockSurface(engine_ctx().screen) == 0;
        if (color.a == 1.0f) {
            draw_outline_3d(engine_ctx().screen, x1, y1, x2, y2, pixel, style);
        } else {
            draw_outline(engine_ctx().screen, x1, y1, x2, y2, pixel);
        }
        if (locked)
            SDL_UnlockSurface(engine_ctx().screen);
    } else if (mode == 0) {
        // SDL's rectangle has 16-bit fields; the fill clips it to the screen.
        SDL_Rect area;
        area.x = static_cast<Sint16>(x);
        area.y = static_cast<Sint16>(y);
        area.w = static_cast<Uint16>(w);
        area.h = static_cast<Uint16>(h);
        SDL_FillRect(engine_ctx().screen, &area, pixel);
    }
}

void draw_surface(SDL_Surface* picture, int64_t x, int64_t y) {
    if (!picture || !engine_ctx().screen)
        return;
    // Only the part that lies on the screen goes to the blit, whose rectangles
    // have 16-bit fields: a script may place a picture anywhere in the int range.
    const int64_t left = x > 0 ? x : 0;
    const int64_t top = y > 0 ? y : 0;
    const int64_t right =
        x + picture->w < engine_ctx().screen->w ? x + picture->w : engine_ctx().screen->w;
    const int64_t bottom =
        y + picture->h < engine_ctx().screen->h ? y + picture->h : engine_ctx().screen->h;
    if (left >= right || top >= bottom)
        return;
    SDL_Rect from;
    from.x = static_cast<Sint16>(left - x);
    from.y = static_cast<Sint16>(top - y);
    from.w = static_cast<Uint16>(right - left);
    from.h = static_cast<Uint16>(bottom - top);
    SDL_Rect to;
    to.x = static_cast<Sint16>(left);
    to.y = static_cast<Sint16>(top);
    SDL_BlitSurface(picture, &from, engine_ctx().screen, &to);
}

SDL_Surface* load_bitmap(const char* path) {
    return load_checked_bmp(path);
}

void copy_text_field(char* field, size_t size, const char* text) {
    if (size == 0)
        return;
    size_t length = text ? strnlen(text, size - 1) : 0;
    if (length)
        memcpy(field, text, length);
    field[length] = '\0';
}

int clamp_coordinate(int64_t value) {
    const int64_t limit = int64_t(1) << 30;
    if (value < -limit)
        return static_cast<int>(-limit);
    if (value > limit)
        return static_cast<int>(limit);
    return static_cast<int>(value);
}
