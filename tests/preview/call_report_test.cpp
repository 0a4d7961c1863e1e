// The reporter: one function for every name of the script, one flushed line
// per call under the caller's name, and an edit box's text shown as text.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"
#include "preview/call_report.h"
#include "preview_support.h"

namespace {

// Fixture that adds a helper to set an object's script function name and collects the reporters'
// output in reports, which each test reads back through text().
class call_report_test : public gui_test {
protected:
    void name_function(gui_object* object, const char* function) {
        // Writes the name into the object's fixed-size function_name field, bounded by that
        // field's size.
        copy_text_field(object->function_name, sizeof object->function_name, function);
    }

    caught_reports reports;
};

TEST_F(call_report_test, every_name_is_bound_and_each_call_reports_the_callers_name) {
    menu* m = add_menu(0, "[menu]");
    name_function(m, "loop_menu");
    button* first = add_button(1, 0, 0, 0, 10, 10, "first");
    name_function(first, "on_first");
    button* second = add_button(2, 0, 0, 0, 10, 10, "second");
    name_function(second, "on_second");
    button* again = add_button(3, 0, 0, 0, 10, 10, "again");
    name_function(again, "on_first");
    // This label gets no function name, so binding must leave its bound_function null.
    label* quiet = add_label(4, 0, 0, 0, "no function");

    int count = 0;
    const std::string err = stderr_of([&] { count = bind_reporters(); });
    // Four objects carry names but only three differ, because again reuses on_first; the count is
    // of distinct names, not of objects.
    EXPECT_EQ(count, 3) << "distinct names";
    EXPECT_EQ(err, "") << "every name finds its objects";
    EXPECT_EQ(quiet->bound_function, nullptr);

    // The lines must appear in call order, not slot order, each under its own caller's name, with
    // the four argument values printed as numbers (the limits of int32 unaltered).
    second->call_bound_function(scrollbar_arguments(INT32_MIN, INT32_MAX, 0));
    first->call_bound_function(check_box_arguments(1));
    m->call_bound_function(menu_loop_arguments());
    again->call_bound_function(list_box_arguments(-2, 3));
    EXPECT_EQ(reports.text(),
              "on_second(-2147483648, 2147483647, 0, 0)\n"
              "on_first(1, 0, 0, 0)\n"
              "loop_menu(0, 0, 0, 0)\n"
              "on_first(-2, 3, 6, 0)\n");
}

TEST_F(call_report_test, a_full_table_of_names_reports_every_name) {
    // Fills every slot with a named label, so the bound count must reach gui_slot_count exactly.
    for (int slot = 0; slot < gui_slot_count; ++slot) {
        label* l = add_label(slot, 0, 0, 0, "x");
        name_function(l, ("f" + std::to_string(slot)).c_str());
    }
    EXPECT_EQ(bind_reporters(), gui_slot_count);
    std::string expected;
    // Calls in reverse slot order, so the expected text shows each line follows its call and names
    // the object that made it.
    for (int slot = gui_slot_count - 1; slot >= 0; --slot) {
        gui_ctx().gui.objects[slot]->call_bound_function(scrollbar_arguments(slot, 0, 0));
        expected += "f" + std::to_string(slot) + "(" + std::to_string(slot) + ", 0, 0, 0)\n";
    }
    EXPECT_EQ(reports.text(), expected);
}

TEST_F(call_report_test, only_an_edit_box_call_shows_its_address_as_text) {
    add_menu(0, "[menu]");
    edit_box* box = add_edit_box(1, 0, 0, 0, 10, 10, "typed words");
    name_function(box, "on_text");
    edit_box* other = add_edit_box(2, 0, 0, 0, 10, 10, "");
    name_function(other, "on_text");
    button* b = add_button(3, 0, 0, 0, 10, 10);
    name_function(b, "on_click");
    bind_reporters();
    // An edit box's fourth argument is printed as its text in quotes; an empty caption gives "".
    box->call_bound_function(edit_box_arguments(box->caption));
    other->call_bound_function(edit_box_arguments(other->caption));
    // What the arguments mean is the caller's kind's, whatever their values:
    // a button's d is a number even where it equals a text's address.
    bound_arguments odd = button_arguments();
    // The button's d holds the caption's address, yet it must still print as a plain number, since
    // the caller is a button.
    odd.d = reinterpret_cast<intptr_t>(box->caption);
    b->call_bound_function(odd);
    // A null text from an edit box prints as 0, without quotes.
    box->call_bound_function(edit_box_arguments(nullptr));
    EXPECT_EQ(reports.text(),
              "on_text(0, 0, 0, \"typed words\")\n"
              "on_text(0, 0, 0, \"\")\n"
              "on_click(0, 0, 0, " +
                  std::to_string(odd.d) +
                  ")\n"
                  "on_text(0, 0, 0, 0)\n");
}

TEST_F(call_report_test, a_text_is_written_on_one_line_with_its_quotes_and_controls_escaped) {
    add_menu(0, "[menu]");
    edit_box* box = add_edit_box(1, 0, 0, 0, 10, 10, "");
    name_function(box, "on_text");
    bind_reporters();
    // Quotes and backslashes get a backslash, control bytes and 0x7f become \x with two lowercase
    // hex digits, and bytes above 0x7f pass through unchanged.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines\r\t\x1b\x7f", "two\\x0alines\\x0d\\x09\\x1b\\x7f"},
        {"\xe8\xed\xf8 stay", "\xe8\xed\xf8 stay"},  // letters of the font's code page
    };
    std::string expected;
    for (const auto& c : cases) {
        // One box is reused; each case overwrites its caption before the call.
        copy_text_field(box->caption, sizeof box->caption, c.typed);
        box->call_bound_function(edit_box_arguments(box->caption));
        expected += std::string("on_text(0, 0, 0, \"") + c.written + "\")\n";
    }
    EXPECT_EQ(reports.text(), expected);
}

TEST_F(call_report_test, the_widgets_of_a_pass_report_their_calls_by_their_kind) {
    add_menu(0, "[menu]");
    check_box* box = add_check_box(1, 0, 0, 0, 10, 10);
    name_function(box, "on_check");
    edit_box* field = add_edit_box(2, 0, 100, 0, 10, 10, "typed \"words\"");
    name_function(field, "on_text");
    bind_reporters();

    // A left release at (5, 5) falls on the 10 x 10 check box at the origin, whose call reports 1
    // first.
    pass(mouse_event(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_LEFT, SDL_RELEASED));
    gui_ctx().gui.focus = field;
    // Return goes to the focused field; whatever the pass writes to stderr is captured and
    // ignored, so only the reports are checked.
    stderr_of([&] { pass(key_event(SDLK_RETURN, SDLK_RETURN)); });
    EXPECT_EQ(reports.text(),
              "on_check(1, 0, 0, 0)\n"
              "on_text(0, 0, 0, \"typed \\\"words\\\"\")\n");
}

TEST_F(call_report_test, binding_again_forgets_the_names_of_the_last_table) {
    button* b = add_button(0, -1, 0, 0, 1, 1);
    name_function(b, "old_name");
    EXPECT_EQ(bind_reporters(), 1);
    // After clearing the table and binding again, only new_name may be reported; old_name must be
    // forgotten.
    gui_ctx().gui.gui_clear();
    b = add_button(0, -1, 0, 0, 1, 1);
    name_function(b, "new_name");
    EXPECT_EQ(bind_reporters(), 1);
    b->call_bound_function(button_arguments());
    EXPECT_EQ(reports.text(), "new_name(0, 0, 0, 0)\n");
}

}  // namespace
