// The object table: its slots and the lookups by slot and by name.
#include <string.h>

#include <string>

#include "gui/gui_context.h"
#include "gui/list_box.h"
#include "gui_fixture.h"

namespace {

using manager_test = gui_test;

// --- find_slot -------------------------------------------------------------

TEST_F(manager_test, find_slot_modes_on_empty_sparse_and_full_tables) {
    // Each row gives a find_slot mode and its expected result on three tables: empty, with menus
    // only in slots 3 and 7, and with every slot taken.
    struct row {
        int mode, empty, sparse, full;
    };
    // Modes 1 to 3 pick the lowest empty, highest occupied and lowest occupied slot, and -1 means
    // none. For example, mode 2 on the sparse table gives 7 and on the full table gives 499, the
    // last slot. Mode 1 on the full table gives -1 because nothing is empty, and modes outside 1
    // to 3 give -1 on every table.
    const row rows[] = {
        {1, 0, 0, -1},    // lowest empty
        {2, -1, 7, 499},  // highest occupied
        {3, -1, 3, 0},    // lowest occupied
        {4, -1, -1, -1},  // anything else
        {0, -1, -1, -1}, {-1, -1, -1, -1},
    };
    for (const row& r : rows)
        EXPECT_EQ(gui_ctx().gui.find_slot(r.mode), r.empty) << "mode " << r.mode;

    // Two menus with a gap make the sparse case: slot 0 stays the lowest empty slot, 3 is the
    // lowest occupied and 7 the highest.
    add_menu(3, "a");
    add_menu(7, "b");
    for (const row& r : rows)
        EXPECT_EQ(gui_ctx().gui.find_slot(r.mode), r.sparse) << "mode " << r.mode;

    // Only empty slots are filled, so the menus in slots 3 and 7 stay and the table ends up full.
    for (int i = 0; i < gui_slot_count; ++i) {
        if (!gui_ctx().gui.objects[i])
            add_menu(i, "filler");
    }
    for (const row& r : rows)
        EXPECT_EQ(gui_ctx().gui.find_slot(r.mode), r.full) << "mode " << r.mode;
}

// --- lookups ---------------------------------------------------------------

// A table as a script leaves it: one object of every kind, the menu in slot
// 0 and the widgets of its kind in the slots after it.
class lookup_test : public gui_test {
protected:
    // The slot each widget goes into must match its own_slot in typed_lookups, because the lookup
    // tests compare against those numbers.
    void SetUp() override {
        gui_test::SetUp();
        add_menu(0, "[menu]");
        copy_text_field(add_button(1, 0, 0, 0, 10, 10)->caption, gui_caption_size, "Go");
        add_label(2, 0, 0, 0, "Name");
        add_check_box(3, 0, 0, 0, 10, 10)->checked = 1;
        add_edit_box(4, 0, 0, 0, 10, 10, "typed");
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 16, 0, 0, 0, 0);
        add_image(5, 0, 0, 0, picture);
        add_vertical_scrollbar(6, 0, 9)->position = 4;
        // The list box is set up field by field, like the list box tests do, and given one line so
        // that lines[0] can be checked.
        list_box* box = new list_box;
        box->kind = kind_list_box;
        box->exists = 1;
        box->menu_index = 0;
        box->add_line("first");
        gui_ctx().gui.objects[7] = box;
    }

    SDL_Surface* picture = nullptr;  // the image's, freed with it
};

// Every typed lookup as the application calls it, with the word its message
// uses and the slot of its kind in lookup_test's table.
struct typed_lookup {
    const char* word;
    int own_slot;
    // A captureless lambda converts to this function pointer, so all eight typed getters can be
    // called through one signature that returns gui_object*.
    gui_object* (*get)(int index);
};
const typed_lookup typed_lookups[] = {
    {"menu", 0, [](int i) -> gui_object* { return gui_ctx().gui.get_menu(i); }},
    {"button", 1, [](int i) -> gui_object* { return gui_ctx().gui.get_button(i); }},
    {"label", 2, [](int i) -> gui_object* { return gui_ctx().gui.get_label(i); }},
    {"check_box", 3, [](int i) -> gui_object* { return gui_ctx().gui.get_check_box(i); }},
    {"edit_box", 4, [](int i) -> gui_object* { return gui_ctx().gui.get_edit_box(i); }},
    {"image", 5, [](int i) -> gui_object* { return gui_ctx().gui.get_image(i); }},
    {"scrollbar", 6, [](int i) -> gui_object* { return gui_ctx().gui.get_scrollbar(i); }},
    {"list_box", 7, [](int i) -> gui_object* { return gui_ctx().gui.get_list_box(i); }},
};

// Each getter returns its own widget type, so the fields of that kind can be read without a cast,
// and a hit prints nothing to stderr.
TEST_F(lookup_test, each_typed_lookup_hands_over_its_widget_with_the_fields_of_its_kind) {
    menu* m = nullptr;
    button* b = nullptr;
    label* l = nullptr;
    check_box* c = nullptr;
    edit_box* e = nullptr;
    image* i = nullptr;
    scrollbar* bar = nullptr;
    list_box* box = nullptr;
    const std::string err = stderr_of([&] {
        m = gui_ctx().gui.get_menu(0);
        b = gui_ctx().gui.get_button(1);
        l = gui_ctx().gui.get_label(2);
        c = gui_ctx().gui.get_check_box(3);
        e = gui_ctx().gui.get_edit_box(4);
        i = gui_ctx().gui.get_image(5);
        bar = gui_ctx().gui.get_scrollbar(6);
        box = gui_ctx().gui.get_list_box(7);
    });
    EXPECT_EQ(err, "");
    // ASSERT rather than EXPECT stops the test here, so the field checks below never dereference a
    // null pointer.
    ASSERT_TRUE(m && b && l && c && e && i && bar && box) << "every lookup found its widget";
    EXPECT_EQ(m->visible, 1);
    EXPECT_STREQ(b->caption, "Go");
    EXPECT_STREQ(l->caption, "Name");
    EXPECT_EQ(c->checked, 1);
    EXPECT_STREQ(e->caption, "typed");
    EXPECT_EQ(i->picture, picture);
    EXPECT_EQ(bar->position, 4);
    EXPECT_STREQ(box->lines[0], "first");
}

// Eight lookups over slots 0 to 7 make 64 calls. Only the slot of a lookup's own kind gives back
// the object, and every other slot gives null plus a message with the kind's word and the slot
// number.
TEST_F(lookup_test, a_typed_lookup_of_another_kind_or_of_a_removed_widget_finds_nothing) {
    for (const typed_lookup& lookup : typed_lookups) {
        for (int slot = 0; slot < 8; ++slot) {
            gui_object* found = nullptr;
            const std::string err = stderr_of([&] { found = lookup.get(slot); });
            if (slot == lookup.own_slot) {
                EXPECT_EQ(found, gui_ctx().gui.objects[slot]) << lookup.word;
                EXPECT_EQ(err, "") << lookup.word;
            } else {
                EXPECT_EQ(found, nullptr) << lookup.word << " in slot " << slot;
                EXPECT_EQ(err, std::string("ERROR: Trying to use non-existing ") + lookup.word +
                                   " [" + std::to_string(slot) + "]\n");
            }
        }
    }
    // A widget whose `exists` is 0 is found by no lookup, its own kind's neither.
    for (const typed_lookup& lookup : typed_lookups) {
        // Each widget is switched off in turn and stays off. This does not disturb the later
        // rounds, since each lookup only asks for its own slot.
        gui_ctx().gui.objects[lookup.own_slot]->exists = 0;
        gui_object* found = nullptr;
        const std::string err = stderr_of([&] { found = lookup.get(lookup.own_slot); });
        EXPECT_EQ(found, nullptr) << lookup.word;
        EXPECT_EQ(err, std::string("ERROR: Trying to use non-existing ") + lookup.word + " [" +
                           std::to_string(lookup.own_slot) + "]\n");
    }
}

TEST_F(manager_test, get_by_index_outside_the_table_or_on_an_empty_slot) {
    add_menu(0, "m");
    // Indexes -1, 500 and 100000 lie outside the 500-slot table, while 1 and 499 are empty slots
    // inside it. All five give the same null result and the same message.
    for (int index : {-1, 1, 499, 500, 100000}) {
        gui_object* found = reinterpret_cast<gui_object*>(1);
        std::string err = stderr_of([&] { found = gui_ctx().gui.get_menu(index); });
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [" + std::to_string(index) + "]\n");
    }
}

// Every lookup by name, with the word its message uses.
struct name_lookup {
    const char* word;
    // All eight find_ methods share this member-function signature, so the loop below can call
    // each one through .* on the manager.
    gui_object* (gui_manager::*find)(const char* name);
};
const name_lookup name_lookups[] = {
    {"button", &gui_manager::find_button},       {"label", &gui_manager::find_label},
    {"menu", &gui_manager::find_menu},           {"check_box", &gui_manager::find_check_box},
    {"edit_box", &gui_manager::find_edit_box},   {"image", &gui_manager::find_image},
    {"scrollbar", &gui_manager::find_scrollbar}, {"list_box", &gui_manager::find_list_box},
};

// Every name lookup finds the menu and the buttons alike, whatever its kind. It also finds a
// widget whose exists is 0, and for the duplicate name "twin" it returns the one in slot 9, not
// the one in slot 12.
TEST_F(manager_test, find_by_name_ignores_kind_and_exists_and_takes_the_lowest_slot) {
    menu* main_menu = add_menu(4, "[main_menu]");
    button* twin = add_button(9, 4, 0, 0, 10, 10, "twin");
    add_button(12, 4, 0, 0, 10, 10, "twin");
    button* gone = add_button(20, 4, 0, 0, 10, 10, "gone");
    gone->exists = 0;

    for (const name_lookup& k : name_lookups) {
        auto lookup = [&](const char* name) { return (gui_ctx().gui.*k.find)(name); };
        std::string err = stderr_of([&] {
            EXPECT_EQ(lookup("[main_menu]"), main_menu) << k.word;
            EXPECT_EQ(lookup("twin"), twin) << k.word;
            EXPECT_EQ(lookup("gone"), gone) << k.word;
        });
        EXPECT_EQ(err, "");
        // Case-sensitive, whole name; the menu's own brackets stay in the message.
        err = stderr_of([&] { EXPECT_EQ(lookup("[MAIN_MENU]"), nullptr); });
        EXPECT_EQ(err,
                  std::string("ERROR: Trying to use non-existing ") + k.word + " [[MAIN_MENU]]\n");
        // A prefix of "twin" does not match, so names are compared whole.
        err = stderr_of([&] { EXPECT_EQ(lookup("twi"), nullptr); });
        EXPECT_EQ(err, std::string("ERROR: Trying to use non-existing ") + k.word + " [twi]\n");
    }
}

TEST_F(manager_test, gui_init_empties_the_table_and_the_focus) {
    // The same probe sits in two slots and holds the focus. The test deletes it once itself after
    // gui_init has cleared all three references.
    probe_object* a = new probe_object(kind_label);
    gui_ctx().gui.objects[0] = a;
    gui_ctx().gui.objects[499] = a;
    gui_ctx().gui.focus = a;
    gui_ctx().gui.gui_init();
    for (gui_object* slot : gui_ctx().gui.objects)
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
    delete a;
}

}  // namespace
