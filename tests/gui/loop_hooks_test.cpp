// The loop's hooks: it serves every kind through the virtual operations of
// gui_object alone, in one order, so a new kind needs no change to the loop.
#include <stdio.h>

#include <string>
#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

using hooks_test = gui_test;

TEST_F(hooks_test, each_object_handles_draws_and_finishes_its_pass_before_the_next_one) {
    // Kinds the loop has never heard of get the same treatment: it calls
    // only the virtual operations, in the same order for every kind.
    add_menu(0, "m");
    add_menu(1, "hidden", false);
    const uint8_t kinds_served[] = {kind_label, 42, kind_image};
    for (int i = 0; i < 3; ++i) {
        probe_object* p = new probe_object(kinds_served[i], 0);
        snprintf(p->name, sizeof p->name, "p%d", i);
        gui_ctx().gui.objects[2 + i] = p;
    }
    probe_object* unseen = new probe_object(99, 1);
    copy_text_field(unseen->name, sizeof unseen->name, "unseen");
    gui_ctx().gui.objects[5] = unseen;
    probe_object* removed = new probe_object(99, 0);
    copy_text_field(removed->name, sizeof removed->name, "removed");
    removed->exists = 0;  // still handled and drawn (it refuses itself), not finished
    gui_ctx().gui.objects[6] = removed;
    engine_ctx().current_event.type = SDL_NOEVENT;
    gui_ctx().gui.process_frame();
    EXPECT_EQ(probe_object::journal,
              (std::vector<std::string>{"p0:handle", "p0:draw", "p0:after", "p1:handle", "p1:draw",
                                        "p1:after", "p2:handle", "p2:draw", "p2:after",
                                        "removed:handle", "removed:draw"}));
}

TEST_F(hooks_test, a_new_kind_that_takes_typing_gets_the_focus_step_without_loop_changes) {
    probe_object* field = new probe_object(42, -1);
    field->bound_function = record_one;
    field->key_result = edit_key_return;
    gui_ctx().gui.objects[0] = field;
    gui_ctx().gui.focus = field;
    engine_ctx().current_event = key_event(SDLK_RETURN, 13);
    std::string err = stderr_of([] { gui_ctx().gui.process_frame(); });
    char expected[64];
    snprintf(expected, sizeof expected, "OK [%p]\n", reinterpret_cast<void*>(record_one));
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    ASSERT_EQ(bound_calls.size(), 1u);
    EXPECT_EQ(bound_calls[0].d, reinterpret_cast<intptr_t>(field->text));
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
}

}  // namespace
