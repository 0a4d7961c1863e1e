// Hostile images through every picture the GUI script loads: a menu texture,
// a check box's bitmap, an image widget's picture, a scroll bar's arrows and
// a list box's "arrow.bmp". Each is refused the way a missing file is, the
// script goes on loading, and the widgets draw without it.
#include <string>

#include "gui/gui_context.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"
#include "gui_fixture.h"
#include "media_files.h"
#include "test_files.h"

namespace {

// Each test runs every entry of hostile_images() through one picture slot of a script, and
// load_with empties the object table first, so every pass numbers its objects from zero and the
// checks can name slots by index.
class hostile_picture_test : public script_test {
protected:
    void SetUp() override {
        script_test::SetUp();
        // A valid 8 by 8 picture that later widgets in the same script load, showing that a
        // refused file does not stop the ones after it.
        save_bmp8("good.bmp", 8, 8);
    }
    // Loads `script` with `file` saved as "h.bmp", on an empty object table.
    int load_with(const hostile_file& file, const std::string& script) {
        // Without this clear, a second hostile file would add its objects after the first pass's
        // ones and the fixed indexes below would point at the wrong objects.
        gui_ctx().gui.gui_clear();
        // Every hostile file goes under the same name, so the script text is identical in each
        // pass.
        save_bytes("h.bmp", file.bytes);
        return load(script);
    }
};

TEST_F(hostile_picture_test, as_a_menu_texture_leaves_plain_fills) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(load_with(f, "#MENU [a]\n#back_img h.bmp\n#MENU [b]\n#back_img good.bmp\n"), 0);
        // A refused menu texture reaches err with the missing-file message, while the widget cases
        // below only log their refusal.
        EXPECT_EQ(err, "Couldn't load image h.bmp\n");
        ASSERT_NE(gui_ctx().gui.get_menu(0), nullptr);
        EXPECT_EQ(gui_ctx().gui.get_menu(0)->back_img, nullptr);
        EXPECT_NE(gui_ctx().gui.get_menu(1)->back_img, nullptr) << "the next menu gets its texture";
    }
}

TEST_F(hostile_picture_test, as_a_check_bitmap_discards_the_box) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(load_with(f,
                            "#MENU [m]\n#CHECK_BOX cb\n10,10,16,16\nMusic\n12\nh.bmp\na_music\n"
                            "#CHECK_BOX ok\n10,40,16,16\nSound\n12\ngood.bmp\na_ok\n"),
                  0);
        EXPECT_EQ(err, "");
        // The log shows the box's fields read in order up to the bitmap, then ERROR for it.
        EXPECT_NE(log().find("CHECKBOX cb ... pos [1]\n"
                             "  position [10,10] size [16,16]\n"
                             "  caption [Music]\n"
                             "  font_size [12.000000]\n"
                             "  check bitmap [h.bmp] ... ERROR\n"),
                  std::string::npos)
            << log();
        // The refused box is discarded, so "ok" takes index 1, right after the menu at 0, the slot
        // cb would have had.
        check_box* ok = gui_ctx().gui.get_check_box(1);
        ASSERT_NE(ok, nullptr) << "the next box took the slot";
        EXPECT_STREQ(ok->name, "ok");
        EXPECT_NE(ok->check_bitmap, nullptr);
    }
}

TEST_F(hostile_picture_test, as_an_image_picture_places_the_widget_without_one) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(load_with(f, "#MENU [m]\n#IMAGE pic\n5,6,7,8\n1,1,1,1\nh.bmp\n"), 0);
        EXPECT_EQ(err, "");
        EXPECT_NE(log().find("  image [h.bmp] ... ERROR\n"), std::string::npos) << log();
        image* pic = gui_ctx().gui.get_image(1);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->picture, nullptr);
        // draw returns 1 when it draws nothing, the same result image_test expects for a missing
        // picture or menu.
        EXPECT_EQ(pic->draw(), 1) << "a widget without a picture draws nothing";
    }
}

TEST_F(hostile_picture_test, as_scroll_bar_arrows_leaves_the_glyphs_out) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(load_with(f,
                            "#MENU [m]\n#SCROLLBAR s\n10,20,16,200\n12,14\n0,9,1\n3\n"
                            "GUI_VERTICAL\nh.bmp\nf\n"),
                  0);
        EXPECT_EQ(err, "") << "a refused arrow image is only logged";
        EXPECT_NE(log().find("  orientation [vertical]\n  arrow image [h.bmp] ... ERROR\n"),
                  std::string::npos)
            << log();
        scrollbar* bar = gui_ctx().gui.get_scrollbar(1);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->arrow_image, nullptr);
        // Without arrow glyphs the bar still draws and returns 0.
        EXPECT_EQ(bar->draw(), 0);
    }
}

TEST_F(hostile_picture_test, as_arrow_bmp_gives_the_list_box_bar_no_glyphs) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        // The list box's bar loads "arrow.bmp" by that fixed name rather than a name from the
        // script, so the hostile bytes are saved under it as well as under "h.bmp".
        save_bytes("arrow.bmp", f.bytes);
        EXPECT_EQ(
            load_with(f,
                      "#MENU [m]\n#LISTBOX l\n1,2,50,60\n8,8\n10\n{\na\nb\nc\nd\ne\nf\ng\n}\nf\n"),
            0);
        list_box* box = gui_ctx().gui.get_list_box(1);
        ASSERT_NE(box, nullptr);
        // The checks below look at the bar this call leaves in list_scrollbar.
        ASSERT_EQ(box->create_scrollbar(), 0);
        ASSERT_NE(box->list_scrollbar, nullptr);
        EXPECT_EQ(box->list_scrollbar->arrow_image, nullptr);
        EXPECT_EQ(box->list_scrollbar->draw(), 0);
    }
}

}  // namespace
