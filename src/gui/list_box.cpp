#include "gui/list_box.h"

#include <string.h>

#include <new>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"
#include "gui/scrollbar.h"

namespace {

// Sets the screen's clip rectangle to (cx, cy, cw, ch) cut to the screen,
// worked out in 64 bits before it meets SDL's 16-bit fields, so a box far off
// the screen or narrower than its bar clips everything rather than wrapping.
void clip_to(int64_t cx, int64_t cy, int64_t cw, int64_t ch) {
    const int64_t left = cx > 0 ? cx : 0;
    const int64_t top = cy > 0 ? cy : 0;
    const int64_t right = cx + cw < engine_ctx().screen->w ? cx + cw : engine_ctx().screen->w;
    const int64_t bottom = cy + ch < engine_ctx().screen->h ? cy + ch : engine_ctx().screen->h;
    SDL_Rect area;
    area.x = static_cast<Sint16>(left < engine_ctx().screen->w ? left : engine_ctx().screen->w);
    area.y = static_cast<Sint16>(top < engine_ctx().screen->h ? top : engine_ctx().screen->h);
    area.w = static_cast<Uint16>(right > left ? right - left : 0);
    area.h = static_cast<Uint16>(bottom > top ? bottom - top : 0);
    SDL_SetClipRect(engine_ctx().screen, &area);
}

}  // namespace

int list_row_height() {
    return gfx_ctx().font.height > 0 ? gfx_ctx().font.height : 1;
}

list_box::~list_box() {
    clear_lines();
}

int64_t list_box::first_line() const {
    return list_scrollbar ? list_scrollbar->position : 0;
}

int32_t list_box::bar_width() const {
    return list_scrollbar ? scroll_button_width : 0;
}

int list_box::add_line(const char* text) {
    if (line_count < 0 || line_count >= list_line_count)
        return 1;
    char* line = new (std::nothrow) char[list_line_size];
    if (!line) {
        fprintf(stderr, "ERROR: not enough memory for new line [%s] in listbox [%p]!!!\n",
                text ? text : "", static_cast<void*>(this));
        return 1;
    }
    copy_text_field(line, list_line_size, text);
    lines[line_count++] = line;
    return 0;
}

void list_box::clear_lines() {
    for (char*& line : lines) {
        delete[] line;
        line = nullptr;
    }
    line_count = 0;
}

int list_box::create_scrollbar() {
    if (list_scrollbar)
        return 0;
    scrollbar_slot = gui_ctx().gui.find_slot(lowest_empty_slot);
    if (scrollbar_slot < 0) {
        fprintf(stderr, "ERROR: I can't find free position listbox's [%s] scrollbar!!!\n", name);
        return 1;
    }
    scrollbar* bar = new (std::nothrow) scrollbar;
    if (!bar) {
        fprintf(stderr, "ERROR: Not enough memory for listbox's [%s] scrollbar!!!\n", name);
        scrollbar_slot = -1;
        return 1;
    }
    // Inside the box's right edge: the decrement button at the top, the
    // increment button at the bottom, the track between them.
    const int64_t bw = scroll_button_width;
    const int64_t bh = scroll_button_height;
    const int32_t left = clamp_coordinate(static_cast<int64_t>(x) + width - bw);
    bar->button_width = scroll_button_width;
    bar->button_height = scroll_button_height;
    bar->dec_button_x = left;
    bar->dec_button_y = y;
    bar->inc_button_x = left;
    bar->inc_button_y = clamp_coordinate(static_cast<int64_t>(y) + height - bh);
    bar->x = left;
    bar->y = clamp_coordinate(y + bh);
    bar->width = scroll_button_width;
    bar->height = clamp_coordinate(height - 2 * bh);
    bar->arrow_image = load_arrow_image("arrow.bmp");
    bar->range_min = 0;
    bar->range_max = line_count - 1;
    bar->step = 1;
    bar->position = 0;
    bar->orientation = orientation_vertical;
    snprintf(bar->name, sizeof bar->name, "LISTSCROLL%p", static_cast<void*>(this));
    bar->menu_index = menu_index;
    bar->kind = kind_scrollbar;
    bar->exists = 1;
    bar->function_name[0] = '\0';
    bar->bound_function = nullptr;
    // Laid out now, so that a bar placed in a slot the pass has already left
    // draws a real thumb before its first event.
    bar->layout_thumb();
    gui_ctx().gui.objects[scrollbar_slot] = bar;
    list_scrollbar = bar;
    return 0;
}

void list_box::remove_scrollbar() {
    if (!list_scrollbar)
        return;
    // Only the bar's own slot is emptied, never whatever else may hold it.
    if (scrollbar_slot >= 0 && scrollbar_slot < gui_slot_count &&
        gui_ctx().gui.objects[scrollbar_slot] == list_scrollbar) {
        gui_ctx().gui.objects[scrollbar_slot] = nullptr;
    }
    delete list_scrollbar;
    list_scrollbar = nullptr;
    scrollbar_slot = -1;
}

int list_box::draw() {
    menu* owner = drawing_menu();
    if (!owner)
        return 1;
    draw_rect(x, y, width, height, owner->colors[menu::edit_back_color], 0);
    draw_rect(x, y, width, height, owner->colors[menu::line_color], 1, 0);
    if (line_count < 1)
        return 0;

    // A failed creation is tried again, and reported again, on every pass.
    if (line_count > visible_lines) {
        if (!list_scrollbar)
            create_scrollbar();
        if (list_scrollbar)
            list_scrollbar->range_max = line_count - 1;
    } else if (list_scrollbar) {
        remove_scrollbar();
    }

    const int64_t first = first_line();
    const int64_t bar = bar_width();
    const int64_t row = list_row_height();
    int64_t rows = static_cast<int64_t>(visible_lines) + 1;
    if (rows > line_count)
        rows = line_count;
    // The last row usually overhangs the box: the clip rectangle cuts it, and
    // every line at the box's right edge or at the bar.
    const int pen_x = clamp_coordinate(static_cast<int64_t>(x) + 1);
    int64_t pen_y = static_cast<int64_t>(y) + 1;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t k = first + i;
        const rgba_color* ink = &owner->colors[menu::edit_font_color];
        if (k == selected_line) {
            draw_rect(pen_x, clamp_coordinate(y + (selected_line - first) * row + 1),
                      clamp_coordinate(width - bar - 1), clamp_coordinate(row - 1),
                      owner->colors[menu::edit_back_selected_color], 0);
            ink = &owner->colors[menu::edit_font_selected_color];
        }
        if (k >= 0 && k < line_count && k < list_line_count && lines[k]) {
            set_text_color(*ink);
            clip_to(x, y, width - bar, height);
            draw_text(engine_ctx().screen, pen_x, clamp_coordinate(pen_y), lines[k]);
            SDL_SetClipRect(engine_ctx().screen, nullptr);
            pen_y += row;
        }
    }
    return 0;
}

int list_box::handle_event(int32_t px, int32_t py, int32_t button_byte, int32_t type) {
    const int64_t first = first_line();
    const int64_t bar = bar_width();
    if (!visible_menu() || exists != 1)
        return -1;
    const bool on_rows = px >= x && px <= static_cast<int64_t>(x) + width - bar && py >= y &&
                         py <= static_cast<int64_t>(y) + height;
    if (!on_rows) {
        state = state_normal;
        return 0;
    }
    if (button_byte > 0 && type == SDL_MOUSEBUTTONUP) {
        state = state_click;
        int64_t chosen = first + (static_cast<int64_t>(py) - y) / list_row_height();
        if (chosen > INT32_MAX)
            chosen = INT32_MAX;
        if (chosen < INT32_MIN)
            chosen = INT32_MIN;
        selected_line = static_cast<int32_t>(chosen);
        clamp(selected_line, 0, line_count - 1);
        if (button_byte == SDL_BUTTON_LEFT)
            call_bound_function(list_box_arguments(px, py));
    } else if (button_byte == SDL_BUTTON_MIDDLE) {
        state = state_middle_button;
    } else if (button_byte == SDL_BUTTON_RIGHT) {
        state = state_right_button;
    } else {
        state = state_held;
    }
    return 0;
}

// --- The "#LISTBOX" section ----------------------------------------------------

namespace {

const section_words list_box_words = {
    "LISTBOX %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new listbox!\n",
    "ERROR: Not enought memory for new listbox [%s]\n",
    "WARNING: This listbox isn't assigned to menu!!!\n",
};

enum { block_line_size = 200 };

// One line of the block as the reader sees it.
struct block_line {
    char text[block_line_size];  // at most 199 bytes, with its line feed when it fits
    bool opens;                  // the whole line holds a "{"
    bool closes;                 // the whole line holds a "}"
};

// Reads one whole line, however long: its first 199 bytes are kept and the
// rest up to its line feed is consumed, so an over-long line stays one line
// (cut later to the list's 100 characters) instead of spilling its tail into
// the next entry. False at the end of the file before any byte.
bool read_block_line(FILE* script, block_line& line) {
    size_t length = 0;
    line.opens = line.closes = false;
    int c;
    bool any = false;
    while ((c = getc(script)) != EOF) {
        any = true;
        if (length + 1 < sizeof line.text)
            line.text[length++] = static_cast<char>(c);
        line.opens = line.opens || c == '{';
        line.closes = line.closes || c == '}';
        if (c == '\n')
            break;
    }
    line.text[length] = '\0';
    return any;
}

// The text of a block line without its leading control characters (bytes 1
// to 31 but the line feed), or null when the line is blank. Bytes from 128 up
// are letters of the font's code page and stay.
const char* line_content(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p >= 1 && *p <= 31 && *p != '\n')
        ++p;
    if (*p == '\n')
        return nullptr;
    return reinterpret_cast<const char*>(p);
}

bool read_block(script_section& section, list_box* box) {
    box->clear_lines();
    fputs("  LINES\n", section.log);
    block_line line;
    bool full_logged = false;
    while (read_block_line(section.script, line) && !line.closes) {
        if (line.opens)
            continue;
        const char* content = line_content(line.text);
        if (!content)
            continue;
        // A full box keeps its first 100 lines; the rest of the block is
        // read to its end and dropped, so the box and the sections after it
        // load as written.
        if (box->line_count >= list_line_count) {
            if (!full_logged) {
                fprintf(section.log,
                        "WARNING: listbox [%s] has more than %d lines; the rest are ignored\n",
                        box->name, static_cast<int>(list_line_count));
                full_logged = true;
            }
            continue;
        }
        if (box->add_line(content) != 0) {
            fputs("ERROR: for additional informations open stderr.txt!\n", section.log);
            return false;
        }
        fprintf(section.log, "   %s ... pos [%d]\n", box->lines[box->line_count - 1],
                box->line_count - 1);
    }
    return true;
}

}  // namespace

int read_list_box(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, list_box_words);
    list_box* created = new (std::nothrow) list_box;
    if (!section.start(created, kind_list_box))
        return 1;
    bool complete = section.read_position_size(created) &&
                    section.value(scan_script(script, "%d,%d\n", &created->scroll_button_width,
                                              &created->scroll_button_height));
    if (complete) {
        fprintf(log, "  scrollbar buttons sizes [%d,%d]\n", created->scroll_button_width,
                created->scroll_button_height);
    }
    // The token before the block is read without the rest of its line: what
    // follows it there is the block's first line.
    char token[block_line_size];
    complete = complete && section.read_font_size(created) &&
               section.value(scan_script(script, "%s", token, sizeof token)) &&
               read_block(section, created) &&
               section.read_function_name(created, "  on_change func. [%s]\n");
    if (complete) {
        created->visible_lines =
            clamp_coordinate(static_cast<int64_t>(created->height) / list_row_height() - 1);
    }
    return section.finish(created, complete);
}
