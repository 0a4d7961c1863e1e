#include "gui/scrollbar.h"

#include <math.h>
#include <string.h>

#include <new>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/ticks.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"

namespace {

// A computed value truncated toward zero and held to the int range (not a
// number gives 0). Scripts may give values near the int limits; the sums and
// products of the layout must not overflow into nonsense or undefined results.
int32_t held_int(double value) {
    if (isnan(value))
        return 0;
    value = trunc(value);
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool on_rectangle(int32_t left, int32_t top, int32_t w, int32_t h, int32_t px, int32_t py) {
    return px >= left && px <= static_cast<int64_t>(left) + w && py >= top &&
           py <= static_cast<int64_t>(top) + h;
}

// Copies the w x h part of `texture` that starts at (sx, sy) to (dx, dy) on the
// screen, clipped by SDL to both. A rectangle SDL's 16-bit fields cannot hold
// is not drawn rather than wrapped onto another place of the screen.
void copy_texture(SDL_Surface* texture, int sx, int sy, int32_t dx, int32_t dy, int32_t w,
                  int32_t h) {
    if (!texture || !engine_ctx().screen || w <= 0 || h <= 0 || dx < INT16_MIN || dx > INT16_MAX ||
        dy < INT16_MIN || dy > INT16_MAX) {
        return;
    }
    SDL_Rect from;
    from.x = static_cast<Sint16>(sx);
    from.y = static_cast<Sint16>(sy);
    from.w = static_cast<Uint16>(w > UINT16_MAX ? UINT16_MAX : w);
    from.h = static_cast<Uint16>(h > UINT16_MAX ? UINT16_MAX : h);
    SDL_Rect to;
    to.x = static_cast<Sint16>(dx);
    to.y = static_cast<Sint16>(dy);
    SDL_BlitSurface(texture, &from, engine_ctx().screen, &to);
}

}  // namespace

void clamp(int32_t& value, int32_t low, int32_t high) {
    if (value > high)
        value = high;
    if (value < low)
        value = low;
}

SDL_Surface* load_arrow_image(const char* path) {
    SDL_Surface* image = load_bitmap(path);
    if (!image)
        return nullptr;
    if (image->w > 0 && image->h > 0 && image->pixels) {
        // The first byte is the top-left pixel of the 8-bit glyph images the
        // game ships; the key keeps the glyphs' background off the buttons.
        SDL_LockSurface(image);
        const Uint8 key = static_cast<const Uint8*>(image->pixels)[0];
        SDL_UnlockSurface(image);
        SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    }
    return image;
}

scrollbar::~scrollbar() {
    if (arrow_image)
        SDL_FreeSurface(arrow_image);
}

void scrollbar::layout_thumb() {
    const bool vertical = orientation != orientation_horizontal;
    const double span = static_cast<double>(range_max) - range_min;
    // A span of 0 or 1 divides by span + 1. A range reversed by one would make
    // that 0; it is then laid out like a span of 0.
    double divisor = span > 1 ? span : span + 1;
    if (divisor == 0)
        divisor = 1;
    const float scale = span > 0 ? static_cast<float>(span) : 1.0f;
    const double length = vertical ? height : width;
    // A track of no length maps no pixel to a value: a click on it gives range_min.
    units_per_pixel = length != 0 ? static_cast<float>((span + 1) / length) : 0.0f;
    const float per_unit = static_cast<float>(length / divisor);

    // Across the bar the thumb leaves 2 pixels on each side; along it the thumb
    // is one value unit long, less 4 pixels. Too small: 5 wide, 3 high.
    int32_t across = held_int(static_cast<double>(vertical ? width : height) - 4);
    if (across <= 0)
        across = vertical ? 5 : 3;
    int32_t along = held_int(static_cast<double>(held_int(per_unit)) - 4);
    if (along <= 0)
        along = vertical ? 3 : 5;
    // From 2 pixels inside the track start at range_min to 2 pixels inside its
    // end at range_max.
    const float travel = static_cast<float>(static_cast<double>(position) - range_min) / scale *
                         static_cast<float>(length - along - 4);
    const int32_t start = held_int(static_cast<double>(vertical ? y : x) + travel + 2);
    const int32_t side = held_int(static_cast<double>(vertical ? x : y) + 2);

    if (vertical) {
        pixels_per_unit_y = per_unit;
        thumb_x = side;
        thumb_y = start;
        thumb_width = across;
        thumb_height = along;
    } else {
        pixels_per_unit_x = per_unit;
        thumb_x = start;
        thumb_y = side;
        thumb_width = along;
        thumb_height = across;
    }
}

void scrollbar::move_by(double amount) {
    position = held_int(static_cast<double>(position) + amount);
    clamp(position, range_min, range_max);
}

int scrollbar::due_repeats() {
    const uint32_t now = platform().ticks();
    // Unsigned differences and a signed comparison: right across the wrap of
    // the tick count too.
    const uint32_t gap = now - last_hold_tick;
    if (gap > arrow_longest_gap)
        next_repeat_tick += gap - arrow_longest_gap;
    last_hold_tick = now;
    // The due tick lay beyond the last pass, so at most a longest gap's worth
    // of steps falls due here.
    int due = 0;
    while (tick_diff(now, next_repeat_tick) >= 0) {
        ++due;
        next_repeat_tick += arrow_repeat_interval;
    }
    return due;
}

namespace {

enum bar_part { part_outside, part_track, part_decrement, part_increment };

}  // namespace

int scrollbar::handle_event(int32_t px, int32_t py, int32_t button_byte, int32_t type) {
    if (!visible_menu() || exists != 1) {
        // A bar that stops seeing events cannot see the release either.
        held_arrow = hold_none;
        return -1;
    }
    // From the value before this event: the thumb drawn in this pass lags by one.
    layout_thumb();

    bar_part part = part_outside;
    if (contains(px, py)) {
        part = part_track;
    } else if (on_rectangle(dec_button_x, dec_button_y, button_width, button_height, px, py)) {
        part = part_decrement;
    } else if (on_rectangle(inc_button_x, inc_button_y, button_width, button_height, px, py)) {
        part = part_increment;
    }
    // Passes without a new mouse event hand on the last mouse record again
    // (its type aside); only a mouse event of this pass is new input.
    const bool mouse_event =
        type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
    const bool left = button_byte == SDL_BUTTON_LEFT;
    const bool left_press = left && type == SDL_MOUSEBUTTONDOWN;

    // A held arrow lets go when the left button comes up, another button acts,
    // or the pointer leaves it. Between mouse events the seam tells whether
    // the button is still down: a release this bar never saw (its menu was
    // hidden meanwhile) must not leave the arrow running.
    if (held_arrow != hold_none && !left_press) {
        const bool still_down =
            mouse_event ? type == SDL_MOUSEMOTION && left
                        : (platform().mouse_state(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
        const uint8_t under = part == part_decrement   ? hold_decrement
                              : part == part_increment ? hold_increment
                                                       : hold_none;
        if (!still_down || under != held_arrow)
            held_arrow = hold_none;
    }

    const int32_t before = position;
    bool report = false;
    switch (part) {
        case part_track:
            if (left) {
                state = state_click;
                if (mouse_event) {
                    const bool vertical = orientation != orientation_horizontal;
                    const double offset =
                        vertical ? static_cast<double>(py) - y : static_cast<double>(px) - x;
                    const float moved = static_cast<float>(offset) * units_per_pixel;
                    position = held_int(static_cast<double>(range_min) + moved);
                    clamp(position, range_min, range_max);
                    report = type == SDL_MOUSEBUTTONDOWN || position != before;
                }
            } else if (button_byte == SDL_BUTTON_MIDDLE) {
                state = state_middle_button;
            } else if (button_byte == SDL_BUTTON_RIGHT) {
                state = state_right_button;
            } else {
                state = state_held;
            }
            break;
        case part_decrement:
        case part_increment: {
            const bool decrement = part == part_decrement;
            const uint8_t arrow = decrement ? hold_decrement : hold_increment;
            const double direction = decrement ? -1.0 : 1.0;
            if (left_press) {
                held_arrow = arrow;
                last_hold_tick = platform().ticks();
                next_repeat_tick = last_hold_tick + arrow_repeat_delay;
                move_by(direction * step);
                report = true;
            } else if (held_arrow == arrow) {
                const int due = due_repeats();
                if (due > 0)
                    move_by(direction * step * due);
                report = position != before;
            }
            if (held_arrow == arrow) {
                state = decrement ? state_dec_pressed : state_inc_pressed;
            } else if (decrement) {
                state = state_dec_hovered;
            } else {
                // No hover look on the increment button without a mouse button.
                state = button_byte > SDL_BUTTON_LEFT ? int8_t{state_inc_hovered}
                                                      : int8_t{state_normal};
            }
            break;
        }
        default:
            state = state_normal;
            break;
    }
    if (report)
        call_bound_function(scrollbar_arguments(range_min, range_max, position));
    return 0;
}

void scrollbar::draw_arrow_button(int bx, int by, int w, int h, menu* owner, int which) {
    if (!owner)
        return;
    const bool decrement = which == arrow_decrement;
    const bool hovered = state == (decrement ? state_dec_hovered : state_inc_hovered);
    const bool pressed = state == (decrement ? state_dec_pressed : state_inc_pressed);

    // The texture moves by a pixel while hovered, as a button's does while pressed.
    if (owner->back_img) {
        const int from = hovered ? 0 : 1;
        copy_texture(owner->back_img, from, from, bx, by, w, h);
    } else {
        draw_rect(bx, by, w, h, owner->colors[hovered ? menu::bk_high_color : menu::bk_color], 0);
    }
    const rgba_color& outline = owner->colors[pressed ? menu::line_high_color : menu::line_color];
    draw_rect(bx, by, w, h, outline, 1, pressed ? 1 : 0);

    // An invisible outline hides the glyph too. Without glyphs (the image did
    // not load) the button is face and outline only.
    if (outline.a <= 0.0f || !arrow_image || !engine_ctx().screen)
        return;
    const int cell_w = arrow_image->w / 2;
    const int cell_h = arrow_image->h / 2;
    SDL_Rect cell;
    cell.x = static_cast<Sint16>(orientation == orientation_horizontal ? cell_w : 0);
    cell.y = static_cast<Sint16>(decrement ? 0 : cell_h);
    cell.w = static_cast<Uint16>(cell_w);
    cell.h = static_cast<Uint16>(cell_h);
    const int64_t gx = static_cast<int64_t>(bx) + (static_cast<int64_t>(w) - cell_w) / 2;
    const int64_t gy = static_cast<int64_t>(by) + (static_cast<int64_t>(h) - cell_h) / 2;
    if (gx < INT16_MIN || gx > INT16_MAX || gy < INT16_MIN || gy > INT16_MAX)
        return;
    SDL_Rect to;
    to.x = static_cast<Sint16>(gx);
    to.y = static_cast<Sint16>(gy);
    SDL_BlitSurface(arrow_image, &cell, engine_ctx().screen, &to);
}

int scrollbar::draw() {
    menu* owner = drawing_menu();
    if (!owner)
        return 1;
    draw_rect(x, y, width, height, owner->colors[menu::scrbar_bkg_color], 0);
    draw_arrow_button(dec_button_x, dec_button_y, button_width, button_height, owner,
                      arrow_decrement);
    draw_arrow_button(inc_button_x, inc_button_y, button_width, button_height, owner,
                      arrow_increment);

    const bool high = state != state_normal;
    if (owner->back_img) {
        copy_texture(owner->back_img, 0, 0, thumb_x, thumb_y, thumb_width, thumb_height);
    } else {
        draw_rect(thumb_x, thumb_y, thumb_width, thumb_height,
                  owner->colors[high ? menu::bk_high_color : menu::bk_color], 0);
    }
    draw_rect(thumb_x, thumb_y, thumb_width, thumb_height,
              owner->colors[high ? menu::line_high_color : menu::line_color], 1, 0);
    return 0;
}

// --- The "#SCROLLBAR" section --------------------------------------------------

namespace {

const section_words scrollbar_words = {
    "SCROLLBAR %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new scrollbar!\n",
    "ERROR: Not enought memory for new scrollbar [%s]\n",
    "WARNING: This scrollbar isn't assigned to menu!!!\n",
};

enum { path_size = 200 };

bool read_button_size(script_section& section, scrollbar* bar) {
    if (!section.value(
            scan_script(section.script, "%d,%d\n", &bar->button_width, &bar->button_height))) {
        return false;
    }
    fprintf(section.log, "  button size [%d,%d]\n", bar->button_width, bar->button_height);
    return true;
}

bool read_range(script_section& section, scrollbar* bar) {
    if (!section.value(scan_script(section.script, "%d,%d,%d\n", &bar->range_min, &bar->range_max,
                                   &bar->step))) {
        return false;
    }
    fprintf(section.log, "  range [%d..%d]\n  step [%d]\n", bar->range_min, bar->range_max,
            bar->step);
    return true;
}

// The starting value is taken as it stands; the first change clamps it.
bool read_value(script_section& section, scrollbar* bar) {
    if (!section.value(scan_script(section.script, "%d\n", &bar->position)))
        return false;
    fprintf(section.log, "  position [%d]\n", bar->position);
    return true;
}

bool read_orientation(script_section& section, scrollbar* bar) {
    char token[path_size] = {};
    if (!section.value(scan_script(section.script, "%s\n", token, sizeof token)))
        return false;
    const bool horizontal = strcmp(token, "GUI_HORIZONTAL") == 0;
    bar->orientation = horizontal ? orientation_horizontal : orientation_vertical;
    fprintf(section.log, "  orientation [%s]\n", horizontal ? "horizontal" : "vertical");
    return true;
}

// The script gives the whole bar; the track is what lies between the two
// arrow buttons, which sit centred across the bar at its two ends.
void split_track(scrollbar* bar) {
    const int64_t bw = bar->button_width;
    const int64_t bh = bar->button_height;
    if (bar->orientation == orientation_horizontal) {
        bar->x = clamp_coordinate(bar->x + bw);
        bar->width = clamp_coordinate(bar->width - 2 * bw);
        const int32_t across = clamp_coordinate(static_cast<int64_t>(bar->y) + bar->height / 2 -
                                                bar->button_height / 2);
        bar->dec_button_x = clamp_coordinate(bar->x - bw);
        bar->dec_button_y = across;
        bar->inc_button_x = clamp_coordinate(static_cast<int64_t>(bar->x) + bar->width);
        bar->inc_button_y = across;
    } else {
        bar->y = clamp_coordinate(bar->y + bh);
        bar->height = clamp_coordinate(bar->height - 2 * bh);
        const int32_t across =
            clamp_coordinate(static_cast<int64_t>(bar->x) + bar->width / 2 - bar->button_width / 2);
        bar->dec_button_x = across;
        bar->dec_button_y = clamp_coordinate(bar->y - bh);
        bar->inc_button_x = across;
        bar->inc_button_y = clamp_coordinate(static_cast<int64_t>(bar->y) + bar->height);
    }
}

}  // namespace

int read_scrollbar(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, scrollbar_words);
    scrollbar* created = new (std::nothrow) scrollbar;
    if (!section.start(created, kind_scrollbar))
        return 1;
    const bool complete =
        section.read_position_size(created) && read_button_size(section, created) &&
        read_range(section, created) && read_value(section, created) &&
        read_orientation(section, created) &&
        section.read_picture("  arrow image [%s] ... ", load_arrow_image, &created->arrow_image) &&
        section.read_function_name(created, "  on_change func. [%s]\n");
    if (complete)
        split_track(created);
    return section.finish(created, complete);
}
