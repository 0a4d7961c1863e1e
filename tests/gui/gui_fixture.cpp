/*
 * Builds the shared state of the GUI tests. gui_test::SetUp empties the two journals kept here,
 * and the add_ builders allocate widgets, mark each one as existing with a kind, an owning slot
 * and a position, and store it in the manager's table, where both the tests and the manager reach
 * it by slot. script_test adds a scratch folder with a "LOGs" folder in which scripts are loaded.
 * probe_object and the record_ functions append what the manager does with them to
 * probe_object::journal and bound_calls, which the tests then read back.
 */
#include "gui_fixture.h"

#include <string.h>
#include <sys/stat.h>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"

// Shared by every test in the binary; SetUp clears it so a case sees only its own calls.
std::vector<bound_call> bound_calls;

// The case's contexts are fresh (an empty table, no event, no sound, no
// click sound, no cursor sprite); only the journals of this file are shared.
void gui_test::SetUp() {
    // The base set-up runs first. Both journals are static, so without the clears below they would
    // carry entries over from the previous test.
    sdl_test::SetUp();
    bound_calls.clear();
    probe_object::journal.clear();
}

namespace {

// Puts an existing object of `kind` owned by `menu_slot` at (x, y) into `slot`.
void place(gui_object* object, int slot, uint8_t kind, int menu_slot, int x, int y) {
    object->kind = kind;
    object->exists = 1;
    object->menu_index = static_cast<int8_t>(menu_slot);
    object->x = x;
    object->y = y;
    gui_ctx().gui.objects[slot] = object;
}

}  // namespace

menu* gui_test::add_menu(int slot, const char* name, bool visible) {
    menu* m = new menu;
    // A menu is placed at (0, 0) with owner -1; the visible flag and name are set only after place
    // has filled in the common fields.
    place(m, slot, kind_menu, -1, 0, 0);
    m->visible = visible ? 1 : 0;
    copy_text_field(m->name, sizeof m->name, name);
    return m;
}

button* gui_test::add_button(int slot, int menu_slot, int x, int y, int w, int h,
                             const char* name) {
    button* b = new button;
    place(b, slot, kind_button, menu_slot, x, y);
    b->width = w;
    b->height = h;
    copy_text_field(b->name, sizeof b->name, name);
    return b;
}

label* gui_test::add_label(int slot, int menu_slot, int x, int y, const char* caption) {
    label* l = new label;
    place(l, slot, kind_label, menu_slot, x, y);
    copy_text_field(l->caption, sizeof l->caption, caption);
    return l;
}

// Stores the event as the current one and runs a single frame, the same route the event loop
// takes.
void gui_test::pass(const SDL_Event& event) {
    engine_ctx().current_event = event;
    gui_ctx().gui.process_frame();
}

void gui_test::empty_pass() {
    // Only the type is reset, so widgets in this pass still see the position and button byte of
    // the last event.
    engine_ctx().current_event.type = SDL_NOEVENT;
    gui_ctx().gui.process_frame();
}

check_box* gui_test::add_check_box(int slot, int menu_slot, int x, int y, int w, int h,
                                   SDL_Surface* bitmap) {
    check_box* box = new check_box;
    place(box, slot, kind_check_box, menu_slot, x, y);
    box->width = w;
    box->height = h;
    box->check_bitmap = bitmap;
    return box;
}

image* gui_test::add_image(int slot, int menu_slot, int x, int y, SDL_Surface* picture) {
    image* widget = new image;
    place(widget, slot, kind_image, menu_slot, x, y);
    widget->picture = picture;
    return widget;
}

edit_box* gui_test::add_edit_box(int slot, int menu_slot, int x, int y, int w, int h,
                                 const char* text) {
    edit_box* box = new edit_box;
    place(box, slot, kind_edit_box, menu_slot, x, y);
    box->width = w;
    box->height = h;
    copy_text_field(box->caption, sizeof box->caption, text);
    // The cursor sits on the last character: "" gives -1 and "zz" gives 1, which is the convention
    // edit_key keeps.
    box->cursor_position = static_cast<int32_t>(strlen(box->caption)) - 1;
    return box;
}

scrollbar* gui_test::add_vertical_scrollbar(int slot, int menu_slot, int32_t range_max) {
    scrollbar* bar = new scrollbar;
    // A fixed layout: the track spans y 50..150, with the decrement arrow at y 30 and the
    // increment arrow at y 150, both at x 100.
    place(bar, slot, kind_scrollbar, menu_slot, 100, 50);
    bar->width = 20;
    bar->height = 100;
    bar->button_width = bar->button_height = 20;
    bar->dec_button_x = bar->inc_button_x = 100;
    bar->dec_button_y = 30;
    bar->inc_button_y = 150;
    bar->range_min = 0;
    bar->range_max = range_max;
    bar->step = 1;
    return bar;
}

void script_test::SetUp() {
    gui_test::SetUp();
    // The scratch folder is entered before mkdir, so "LOGs" is created inside it, where load
    // writes its log.
    scratch_ = std::make_unique<in_scratch_dir>();
    mkdir("LOGs", 0755);
}

void script_test::TearDown() {
    // Teardown runs in the reverse order of SetUp: the scratch folder is released before the base
    // teardown.
    scratch_.reset();
    gui_test::TearDown();
}

int script_test::load(const std::string& text) {
    write_file("test.gui", text);
    int result = -1;
    // The lambda writes the loader's result by reference while its stderr output is captured into
    // err.
    err = stderr_of([&] { result = gui_ctx().gui.load_script("test.gui"); });
    return result;
}

std::string script_test::log() {
    return read_file("LOGs/load-test.gui.log");
}

probe_object::probe_object(uint8_t kind_code, int8_t owner) {
    kind = kind_code;
    // Setting exists makes the manager treat the probe as a live object; the owner defaults to
    // slot 0.
    exists = 1;
    menu_index = owner;
}

std::vector<std::string> probe_object::journal;

int probe_object::handle_event(int32_t px, int32_t py, int32_t button_byte, int32_t type) {
    journal.push_back(std::string(name) + ":handle");
    events.push_back({px, py, button_byte, type});
    // The state follows only containment: state_held inside the rectangle, state_normal outside,
    // whatever the type or button.
    state = contains(px, py) ? state_held : state_normal;
    return 0;
}

int probe_object::draw() {
    journal.push_back(std::string(name) + ":draw");
    ++draws;
    return 0;
}

int probe_object::after_pass() {
    journal.push_back(std::string(name) + ":after");
    return 0;
}

int probe_object::take_key(char** text_out) {
    ++keys;
    // Records which key the manager left in current_event at this call, so tests can check
    // translation before delivery.
    key_syms.push_back(engine_ctx().current_event.key.keysym.sym);
    *text_out = text;
    return key_result;
}

static int record(int tag, int32_t a, int32_t b, int32_t c, intptr_t d) {
    // The tag records which of the three bound functions ran; the four arguments are stored as
    // received.
    bound_calls.push_back({tag, a, b, c, d});
    return 0;
}

int record_one(int32_t a, int32_t b, int32_t c, intptr_t d) {
    return record(1, a, b, c, d);
}
int record_two(int32_t a, int32_t b, int32_t c, intptr_t d) {
    return record(2, a, b, c, d);
}
int record_three(int32_t a, int32_t b, int32_t c, intptr_t d) {
    return record(3, a, b, c, d);
}
