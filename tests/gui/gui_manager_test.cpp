// Binding, menu switching, keypad translation and the passes of the event
// loop (the table and its lookups: object_table_test.cpp).
#include <string.h>

#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

using manager_test = gui_test;

// --- bind_function ---------------------------------------------------------

TEST_F(manager_test, bind_function_binds_every_object_that_names_the_function) {
    menu* main_menu = add_menu(0, "[main_menu]");
    copy_text_field(main_menu->function_name, gui_name_size, "loop_main");
    button* quit_buttons[3];
    for (int i = 0; i < 3; ++i) {
        quit_buttons[i] = add_button(1 + i * 2, 0, 0, 0, 5, 5);
        copy_text_field(quit_buttons[i]->function_name, gui_name_size, "bt_quit");
    }
    button* other = add_button(2, 0, 0, 0, 5, 5);
    copy_text_field(other->function_name, gui_name_size, "a_game");
    // Whatever the kind: a probe of kind 7 naming the function is bound too.
    probe_object* bar = new probe_object(kind_scrollbar);
    copy_text_field(bar->function_name, gui_name_size, "bt_quit");
    gui_ctx().gui.objects[40] = bar;

    std::string err =
        stderr_of([&] { EXPECT_EQ(gui_ctx().gui.bind_function("bt_quit", record_one), 0); });
    EXPECT_EQ(err, "");
    for (button* b : quit_buttons)
        EXPECT_EQ(b->bound_function, record_one);
    EXPECT_EQ(bar->bound_function, record_one);
    EXPECT_EQ(other->bound_function, nullptr);
    EXPECT_EQ(main_menu->bound_function, nullptr);

    // Binding again replaces; a different name leaves the others alone.
    EXPECT_EQ(gui_ctx().gui.bind_function("loop_main", record_two), 0);
    EXPECT_EQ(main_menu->bound_function, record_two);
    EXPECT_EQ(quit_buttons[0]->bound_function, record_one);
}

TEST_F(manager_test, bind_function_warns_when_no_object_names_it) {
    button* b = add_button(0, 0, 0, 0, 5, 5);
    copy_text_field(b->function_name, gui_name_size, "a_game");
    char expected[200];
    snprintf(expected, sizeof expected, "WARNING: function [a_gam-%p] isn't binded\n",
             reinterpret_cast<void*>(record_three));
    std::string err =
        stderr_of([&] { EXPECT_EQ(gui_ctx().gui.bind_function("a_gam", record_three), 1); });
    EXPECT_EQ(err, expected);
    EXPECT_EQ(b->bound_function, nullptr);
}

// --- hide_all_menus and translate_keypad -----------------------------------

TEST_F(manager_test, hide_all_menus_hides_existing_menus_and_discards_the_event) {
    menu* a = add_menu(0, "a");
    menu* b = add_menu(5, "b");
    menu* ghost = add_menu(6, "ghost");
    ghost->exists = 0;
    probe_object* not_a_menu = new probe_object(kind_button);
    not_a_menu->visible = 1;
    gui_ctx().gui.objects[7] = not_a_menu;
    engine_ctx().current_event = mouse_event(SDL_MOUSEBUTTONUP, 33, 44, 1, 0);

    gui_ctx().gui.hide_all_menus();

    EXPECT_EQ(a->visible, 0);
    EXPECT_EQ(b->visible, 0);
    EXPECT_EQ(ghost->visible, 1);
    EXPECT_EQ(not_a_menu->visible, 1);
    EXPECT_EQ(engine_ctx().current_event.type, SDL_NOEVENT);
    // Only the type is cleared: the position and button byte stay.
    EXPECT_EQ(engine_ctx().current_event.button.x, 33);
    EXPECT_EQ(engine_ctx().current_event.button.y, 44);
    EXPECT_EQ(engine_ctx().current_event.button.button, 1);
}

TEST_F(manager_test, translate_keypad_rewrites_keypad_presses_only) {
    struct row {
        uint8_t type;
        int sym;
        int unicode_in;
        int sym_out;
        int unicode_out;
    };
    const row rows[] = {
        {SDL_KEYDOWN, SDLK_KP0, 0, SDLK_KP0, '0'},
        {SDL_KEYDOWN, SDLK_KP7, 0, SDLK_KP7, '7'},  // Num Lock off: no Unicode from SDL
        {SDL_KEYDOWN, SDLK_KP9, 0, SDLK_KP9, '9'},
        {SDL_KEYDOWN, SDLK_KP_PERIOD, 0, SDLK_KP_PERIOD, '.'},
        {SDL_KEYDOWN, SDLK_KP_DIVIDE, 0, SDLK_KP_DIVIDE, '/'},
        {SDL_KEYDOWN, SDLK_KP_MULTIPLY, '*', SDLK_KP_MULTIPLY, '*'},
        {SDL_KEYDOWN, SDLK_KP_MINUS, 0, SDLK_KP_MINUS, 0},
        {SDL_KEYDOWN, SDLK_KP_PLUS, '+', SDLK_KP_PLUS, '+'},
        {SDL_KEYDOWN, SDLK_KP_ENTER, 0, SDLK_RETURN, 13},
        {SDL_KEYDOWN, SDLK_KP_EQUALS, 0, SDLK_KP_EQUALS, 0},
        {SDL_KEYDOWN, SDLK_a, 'a', SDLK_a, 'a'},
        {SDL_KEYDOWN, SDLK_7, '7', SDLK_7, '7'},
        {SDL_KEYUP, SDLK_KP7, 0, SDLK_KP7, 0},
        {SDL_KEYUP, SDLK_KP_ENTER, 0, SDLK_KP_ENTER, 0},
    };
    for (const row& r : rows) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = r.type;
        e.key.keysym.sym = static_cast<SDLKey>(r.sym);
        e.key.keysym.unicode = static_cast<Uint16>(r.unicode_in);
        gui_ctx().gui.translate_keypad(&e);
        EXPECT_EQ(e.key.keysym.sym, r.sym_out) << "sym " << r.sym << " type " << int(r.type);
        EXPECT_EQ(e.key.keysym.unicode, r.unicode_out)
            << "sym " << r.sym << " type " << int(r.type);
    }
}

// --- run_event_loop --------------------------------------------------------

// Loop functions that see the manager's state when they run.
int passes = 0;
int count_pass(int32_t, int32_t, int32_t, intptr_t) {
    ++passes;
    return 0;
}

int quit_now(int32_t, int32_t, int32_t, intptr_t) {
    gui_ctx().gui.quit = 1;
    return 0;
}

TEST_F(manager_test, the_loop_resets_quit_and_finishes_the_pass_of_the_close_event) {
    menu* m = add_menu(0, "m");
    m->bound_function = count_pass;
    probe_object* widget = new probe_object(kind_label, 0);
    gui_ctx().gui.objects[1] = widget;
    passes = 0;
    gui_ctx().gui.quit = 1;  // a value from before the loop is discarded
    fake.push_mouse_motion(5, 6, 0);
    fake.push_quit();
    // The cursor sprite is drawn on the pointer in every pass, the last included.
    SDL_Surface* sprite = make_surface(3, 3, 16);
    SDL_FillRect(sprite, nullptr, 0x07E0);
    engine_ctx().cursor_sprite = sprite;
    fake.mouse_x = 50;
    fake.mouse_y = 60;

    EXPECT_EQ(gui_ctx().gui.run_event_loop(), 0);

    engine_ctx().cursor_sprite = nullptr;
    SDL_FreeSurface(sprite);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 50, 60), 0x07E0u);
    EXPECT_EQ(gui_ctx().gui.quit, 1);
    EXPECT_EQ(passes, 2);
    ASSERT_EQ(widget->events.size(), 2u);
    EXPECT_EQ(widget->draws, 2);
    // The close event's pass still dispatched with its type.
    EXPECT_EQ(widget->events[1].type, SDL_QUIT);
    EXPECT_TRUE(fake.queue.empty());
}

TEST_F(manager_test, empty_passes_keep_running_until_a_bound_function_quits) {
    menu* m = add_menu(0, "m");
    m->bound_function = count_pass;
    button* b = add_button(1, 0, 10, 10, 20, 20);
    b->bound_function = quit_now;
    passes = 0;
    fake.push_mouse_up(15, 15, 1);

    // The loop polls nothing after the click; the button's function ends it.
    EXPECT_EQ(gui_ctx().gui.run_event_loop(), 0);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(gui_ctx().gui.quit, 1);
}

// Loop functions of three menus: the first one switches from the second to the third.
std::vector<int> loop_order;
int loop_first(int32_t, int32_t, int32_t, intptr_t) {
    loop_order.push_back(0);
    hide(gui_ctx().gui.objects[1]);
    show(gui_ctx().gui.objects[2]);
    return 0;
}
int loop_second(int32_t, int32_t, int32_t, intptr_t) {
    loop_order.push_back(1);
    return 0;
}
int loop_third(int32_t a, int32_t b, int32_t c, intptr_t d) {
    loop_order.push_back(2);
    bound_calls.push_back({3, a, b, c, d});
    return 0;
}

TEST_F(manager_test, loop_functions_run_in_slot_order_for_visible_menus) {
    add_menu(0, "first")->bound_function = loop_first;
    add_menu(1, "second")->bound_function = loop_second;
    add_menu(2, "third", false)->bound_function = loop_third;
    add_menu(3, "plain");  // visible, no loop function
    menu* ghost = add_menu(4, "ghost");
    ghost->exists = 0;
    ghost->bound_function = loop_second;
    loop_order.clear();
    fake.push_quit();

    gui_ctx().gui.run_event_loop();

    // The second was hidden before its turn, the third shown before its turn.
    EXPECT_EQ(loop_order, (std::vector<int>{0, 2}));
    ASSERT_EQ(bound_calls.size(), 1u);
    EXPECT_EQ(bound_calls[0].a, 0);
    EXPECT_EQ(bound_calls[0].b, 0);
    EXPECT_EQ(bound_calls[0].c, 0);
    EXPECT_EQ(bound_calls[0].d, 0);
}

TEST_F(manager_test, the_loop_translates_the_keypad_before_the_focused_box_sees_it) {
    probe_object* box = new probe_object(kind_edit_box, -1);
    gui_ctx().gui.objects[0] = box;
    gui_ctx().gui.focus = box;
    fake.push_key_down(SDLK_KP_ENTER);
    fake.push_quit();
    stderr_of([] { gui_ctx().gui.run_event_loop(); });
    ASSERT_EQ(box->key_syms.size(), 2u);
    EXPECT_EQ(box->key_syms[0], SDLK_RETURN);
}

// --- process_frame ---------------------------------------------------------

TEST_F(manager_test, process_frame_serves_only_widgets_of_visible_menus) {
    add_menu(0, "shown");
    add_menu(1, "hidden", false);
    probe_object* shown = new probe_object(kind_label, 0);
    probe_object* hidden = new probe_object(kind_label, 1);
    probe_object* orphan = new probe_object(kind_label, -1);
    probe_object* owned_by_widget = new probe_object(kind_label, 2);  // slot 2 is no menu
    gui_ctx().gui.objects[2] = shown;
    gui_ctx().gui.objects[3] = hidden;
    gui_ctx().gui.objects[4] = orphan;
    gui_ctx().gui.objects[5] = owned_by_widget;
    engine_ctx().current_event = mouse_event(SDL_MOUSEMOTION, 1, 2, 0, 0);

    std::string err = stderr_of([] { gui_ctx().gui.process_frame(); });

    EXPECT_EQ(shown->events.size(), 1u);
    EXPECT_EQ(shown->draws, 1);
    EXPECT_TRUE(hidden->events.empty());
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(orphan->draws, 0);
    EXPECT_EQ(owned_by_widget->draws, 0);
    // A widget whose menu does not exist is reported on every pass.
    EXPECT_EQ(err,
              "ERROR: Trying to use non-existing menu [-1]\n"
              "ERROR: Trying to use non-existing menu [2]\n");
}

TEST_F(manager_test, widgets_see_the_last_mouse_position_on_empty_and_key_passes) {
    add_menu(0, "m");
    probe_object* widget = new probe_object(kind_label, 0);
    gui_ctx().gui.objects[1] = widget;

    engine_ctx().current_event = mouse_event(SDL_MOUSEBUTTONDOWN, 120, 80, 1, 1);
    gui_ctx().gui.process_frame();
    engine_ctx().current_event.type = SDL_NOEVENT;  // a pass without an event
    gui_ctx().gui.process_frame();
    SDL_Event key;
    memset(&key, 0, sizeof key);
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.scancode = 38;
    engine_ctx().current_event = key;  // its bytes at the position's place hold the key
    gui_ctx().gui.process_frame();
    engine_ctx().current_event = mouse_event(SDL_MOUSEMOTION, 7, 9, 4, 0);
    gui_ctx().gui.process_frame();

    ASSERT_EQ(widget->events.size(), 4u);
    const probe_object::call expected[] = {
        {120, 80, 1, SDL_MOUSEBUTTONDOWN},
        {120, 80, 1, SDL_NOEVENT},
        {120, 80, 1, SDL_KEYDOWN},
        {7, 9, 4, SDL_MOUSEMOTION},  // a motion's byte is its mask of held buttons
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(widget->events[i].x, expected[i].x) << i;
        EXPECT_EQ(widget->events[i].y, expected[i].y) << i;
        EXPECT_EQ(widget->events[i].button, expected[i].button) << i;
        EXPECT_EQ(widget->events[i].type, expected[i].type) << i;
    }
}

// The click function of the first menu's button: switch to the second menu.
int switch_menus(int32_t a, int32_t b, int32_t c, intptr_t d) {
    bound_calls.push_back({1, a, b, c, d});
    gui_ctx().gui.hide_all_menus();
    show(gui_ctx().gui.objects[1]);
    return 0;
}

TEST_F(manager_test, a_click_that_switches_menus_is_not_seen_again_in_the_same_pass) {
    add_menu(0, "first");
    add_menu(1, "second", false);
    button* go = add_button(2, 0, 100, 100, 50, 20);
    go->bound_function = switch_menus;
    button* same_place = add_button(3, 1, 100, 100, 50, 20);
    same_place->bound_function = record_two;
    probe_object* later = new probe_object(kind_label, 1);
    gui_ctx().gui.objects[4] = later;
    fake.push_mouse_up(110, 110, 1);
    fake.push_quit();

    gui_ctx().gui.run_event_loop();

    // The first button fired once; the second menu's button was served in the
    // same pass with type 0 and the old position and button: held, not fired.
    ASSERT_EQ(bound_calls.size(), 1u);
    EXPECT_EQ(bound_calls[0].tag, 1);
    ASSERT_EQ(later->events.size(), 2u);
    EXPECT_EQ(later->events[0].type, SDL_NOEVENT);
    EXPECT_EQ(later->events[0].x, 110);
    EXPECT_EQ(later->events[0].button, 1);
    EXPECT_EQ(same_place->state, state_held);
    EXPECT_EQ(gui_ctx().gui.objects[1]->visible, 1);
    EXPECT_EQ(gui_ctx().gui.objects[0]->visible, 0);
}

// --- the keyboard focus ----------------------------------------------------

TEST_F(manager_test, a_press_outside_the_focused_box_takes_the_focus_a_release_does_not) {
    add_menu(0, "m");
    probe_object* box = new probe_object(kind_edit_box, 0);
    box->x = 100;
    box->y = 100;
    box->width = 50;
    box->height = 20;
    gui_ctx().gui.objects[1] = box;
    struct row {
        uint8_t type;
        int x, y;
        uint8_t pressed;
        bool keeps_focus;
    };
    const row rows[] = {
        {SDL_MOUSEBUTTONUP, 10, 10, 0, true},       // release outside
        {SDL_MOUSEMOTION, 10, 10, 0, true},         // motion outside
        {SDL_MOUSEBUTTONDOWN, 120, 110, 1, true},   // press inside
        {SDL_MOUSEBUTTONDOWN, 150, 120, 1, true},   // press on the far corner: inside
        {SDL_MOUSEBUTTONDOWN, 151, 110, 1, false},  // press just outside
        {SDL_MOUSEBUTTONDOWN, 10, 10, 1, false},
    };
    for (const row& r : rows) {
        gui_ctx().gui.focus = box;
        engine_ctx().current_event = mouse_event(r.type, r.x, r.y, 1, r.pressed);
        gui_ctx().gui.process_frame();
        EXPECT_EQ(gui_ctx().gui.focus != nullptr, r.keeps_focus) << int(r.type) << " at " << r.x;
    }
}

TEST_F(manager_test, return_in_the_focused_box_calls_its_function_with_the_text) {
    add_menu(0, "m", false);  // typing reaches the box even while its menu is hidden
    probe_object* box = new probe_object(kind_edit_box, 0);
    box->bound_function = record_one;
    gui_ctx().gui.objects[1] = box;
    gui_ctx().gui.focus = box;
    engine_ctx().current_event.type = SDL_NOEVENT;

    // Keys other than Return: the box keeps the focus, nothing is called.
    box->key_result = 0;
    std::string err = stderr_of([] { gui_ctx().gui.process_frame(); });
    EXPECT_EQ(box->keys, 1);
    EXPECT_EQ(gui_ctx().gui.focus, box);
    EXPECT_EQ(err, "");

    box->key_result = edit_key_return;
    err = stderr_of([] { gui_ctx().gui.process_frame(); });
    char expected[64];
    snprintf(expected, sizeof expected, "OK [%p]\n", reinterpret_cast<void*>(record_one));
    EXPECT_EQ(err, expected);
    ASSERT_EQ(bound_calls.size(), 1u);
    EXPECT_EQ(bound_calls[0].a, 0);
    EXPECT_EQ(bound_calls[0].b, 0);
    EXPECT_EQ(bound_calls[0].c, 0);
    // The full address of the text arrives, and it can be read through.
    EXPECT_EQ(bound_calls[0].d, reinterpret_cast<intptr_t>(box->text));
    EXPECT_STREQ(reinterpret_cast<const char*>(bound_calls[0].d), "typed");
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
}

TEST_F(manager_test, return_without_a_function_still_reports_and_drops_the_focus) {
    probe_object* box = new probe_object(kind_edit_box, 0);
    box->key_result = edit_key_return;
    gui_ctx().gui.objects[0] = box;
    gui_ctx().gui.focus = box;
    engine_ctx().current_event.type = SDL_NOEVENT;
    std::string err = stderr_of([] { gui_ctx().gui.process_frame(); });
    char expected[64];
    snprintf(expected, sizeof expected, "OK [%p]\n", static_cast<void*>(nullptr));
    // The box has no menu (slot 0 holds itself): only the lookup line comes first.
    EXPECT_EQ(err, std::string("ERROR: Trying to use non-existing menu [0]\n") + expected);
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
}

TEST_F(manager_test, only_an_edit_box_in_focus_takes_keys) {
    // Every other kind ignores typing, Return included: no "OK" line, no
    // call, and the focus stays where it was put.
    add_menu(0, "m", false);
    gui_object* others[] = {add_button(1, 0, 0, 0, 10, 10), add_label(2, 0, 0, 0, "x"),
                            add_check_box(3, 0, 0, 0, 10, 10), add_image(4, 0, 0, 0, nullptr),
                            gui_ctx().gui.objects[0]};
    for (gui_object* other : others) {
        other->bound_function = record_one;
        for (SDLKey sym : {SDLK_RETURN, SDLK_a}) {
            engine_ctx().current_event = key_event(sym, static_cast<uint16_t>(sym));
            gui_ctx().gui.focus = other;
            std::string err = stderr_of([] { gui_ctx().gui.process_frame(); });
            EXPECT_EQ(err, "") << other->name;
            EXPECT_EQ(gui_ctx().gui.focus, other) << other->name;
        }
    }
    EXPECT_TRUE(bound_calls.empty());
}

}  // namespace
