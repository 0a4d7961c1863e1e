// The reporters: one function per name of the script, one flushed line per
// call, and an edit box's text shown as text.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "gui/edit_box.h"
#include "gui_fixture.h"
#include "preview/call_report.h"
#include "preview_support.h"

namespace {

class call_report_test : public gui_test {
protected:
    void name_function(gui_object* object, const char* function) {
        copy_text_field(object->function_name, sizeof object->function_name, function);
    }

    caught_reports reports;
};

TEST_F(call_report_test, each_name_is_bound_once_and_reports_itself_with_its_arguments) {
    menu* m = add_menu(0, "[menu]");
    name_function(m, "loop_menu");
    button* first = add_button(1, 0, 0, 0, 10, 10, "first");
    name_function(first, "on_first");
    button* second = add_button(2, 0, 0, 0, 10, 10, "second");
    name_function(second, "on_second");
    button* again = add_button(3, 0, 0, 0, 10, 10, "again");
    name_function(again, "on_first");
    add_label(4, 0, 0, 0, "no function");

    int count = 0;
    const std::string err = stderr_of([&] { count = bind_reporters(); });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(err, "") << "every name finds its objects";
    ASSERT_NE(first->bound_function, nullptr);
    ASSERT_NE(second->bound_function, nullptr);
    ASSERT_NE(m->bound_function, nullptr);
    EXPECT_EQ(again->bound_function, first->bound_function) << "one name, one function";
    EXPECT_NE(second->bound_function, first->bound_function);
    EXPECT_NE(m->bound_function, first->bound_function);

    first->bound_function(1, -2, 3, 4);
    m->bound_function(0, 0, 0, 0);
    second->bound_function(INT32_MIN, INT32_MAX, 0, -5);
    EXPECT_EQ(reports.text(),
              "on_first(1, -2, 3, 4)\n"
              "loop_menu(0, 0, 0, 0)\n"
              "on_second(-2147483648, 2147483647, 0, -5)\n");
}

TEST_F(call_report_test, a_full_table_of_names_reports_every_name_by_its_own_function) {
    for (int slot = 0; slot < gui_slot_count; ++slot) {
        label* l = add_label(slot, 0, 0, 0, "x");
        name_function(l, ("f" + std::to_string(slot)).c_str());
    }
    EXPECT_EQ(bind_reporters(), gui_slot_count);
    std::string expected;
    for (int slot = gui_slot_count - 1; slot >= 0; --slot) {
        gui.objects[slot]->bound_function(slot, 0, 0, 0);
        expected += "f" + std::to_string(slot) + "(" + std::to_string(slot) + ", 0, 0, 0)\n";
    }
    EXPECT_EQ(reports.text(), expected);
}

TEST_F(call_report_test, the_address_of_an_edit_box_text_is_shown_as_the_text) {
    add_menu(0, "[menu]");
    edit_box* box = add_edit_box(1, 0, 0, 0, 10, 10, "typed words");
    name_function(box, "on_text");
    edit_box* other = add_edit_box(2, 0, 0, 0, 10, 10, "");
    name_function(other, "on_text");
    bind_reporters();
    const intptr_t text = reinterpret_cast<intptr_t>(box->caption);
    box->bound_function(0, 0, 0, text);
    other->bound_function(0, 0, 0, reinterpret_cast<intptr_t>(other->caption));
    // Anything else in d is a number: inside the text, or a text of a box that
    // is not in the table.
    edit_box outside;
    box->bound_function(0, 0, 0, text + 1);
    const intptr_t elsewhere = reinterpret_cast<intptr_t>(outside.caption);
    box->bound_function(0, 0, 0, elsewhere);
    EXPECT_EQ(reports.text(),
              "on_text(0, 0, 0, \"typed words\")\n"
              "on_text(0, 0, 0, \"\")\n"
              "on_text(0, 0, 0, " +
                  std::to_string(text + 1) +
                  ")\n"
                  "on_text(0, 0, 0, " +
                  std::to_string(elsewhere) + ")\n");
}

TEST_F(call_report_test, a_text_is_written_on_one_line_with_its_quotes_and_controls_escaped) {
    add_menu(0, "[menu]");
    edit_box* box = add_edit_box(1, 0, 0, 0, 10, 10, "");
    name_function(box, "on_text");
    bind_reporters();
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
        copy_text_field(box->caption, sizeof box->caption, c.typed);
        box->bound_function(0, 0, 0, reinterpret_cast<intptr_t>(box->caption));
        expected += std::string("on_text(0, 0, 0, \"") + c.written + "\")\n";
    }
    EXPECT_EQ(reports.text(), expected);
}

TEST_F(call_report_test, binding_again_forgets_the_names_of_the_last_table) {
    button* b = add_button(0, -1, 0, 0, 1, 1);
    name_function(b, "old_name");
    EXPECT_EQ(bind_reporters(), 1);
    gui.gui_clear();
    b = add_button(0, -1, 0, 0, 1, 1);
    name_function(b, "new_name");
    EXPECT_EQ(bind_reporters(), 1);
    b->bound_function(0, 0, 0, 0);
    EXPECT_EQ(reports.text(), "new_name(0, 0, 0, 0)\n");
}

}  // namespace
