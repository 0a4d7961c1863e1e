#include "gui/label.h"

#include <new>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"

int label::draw() {
    if (exists == 0 || !engine_ctx().screen)
        return 1;
    // Its menu is not consulted: the loop draws a label only while it is shown.
    set_text_color(color);
    // Held far off the screen, where the text is invisible anyway: a script may
    // put a label at the very ends of the int range.
    draw_text(engine_ctx().screen, clamp_coordinate(x), clamp_coordinate(y), caption);
    return 0;
}

int label::handle_event(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

namespace {

const section_words label_words = {
    "label %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new label!\n",
    "ERROR: Not enought memory for new label [%s]\n",
    "WARNING: This label isn't assigned to menu!!!\n",
};

}  // namespace

int read_label(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, label_words);
    label* created = new (std::nothrow) label;
    if (!section.start(created, kind_label))
        return 1;
    rgba_color& c = created->color;
    const bool complete =
        section.read_position(created) &&
        section.read_caption(created->caption, sizeof created->caption) &&
        section.read_font_size(created) &&
        section.value(scan_script(script, "%f %f %f %f\n", &c.r, &c.g, &c.b, &c.a));
    if (complete)
        fprintf(log, "  color [%f,%f,%f,%f]\n", c.r, c.g, c.b, c.a);
    return section.finish(created, complete);
}
