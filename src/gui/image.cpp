#include "gui/image.h"

#include <new>

#include "gui/gui_manager.h"
#include "gui/script_loader.h"

image::~image() {
    if (picture)
        SDL_FreeSurface(picture);
}

int image::draw() {
    if (exists == 0 || !menu_slot_occupied() || !picture)
        return 1;
    draw_surface(picture, x, y);
    return 0;
}

int image::handle_event(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

namespace {

const section_words image_words = {
    "IMAGE %s ... pos [%d]\n",
    "ERROR: I can't find free postion for new image!\n",
    "ERROR: Not enought memory for new image [%s]\n",
    "WARNING: This image isn't assigned to menu!!!\n",
};

// The colour line takes commas. Written with spaces, it stops after the first
// number, the other components keep 1, and the path is read from the rest of
// that line: that is no error, only a picture that will not load.
bool read_color(script_section& section, image* widget) {
    rgba_color& c = widget->color;
    if (!section.value(scan_script(section.script, "%f,%f,%f,%f\n", &c.r, &c.g, &c.b, &c.a)))
        return false;
    fprintf(section.log, "  color [%f,%f,%f,%f]\n", c.r, c.g, c.b, c.a);
    return true;
}

}  // namespace

int read_image(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot) {
    script_section section(manager, name, script, log, menu_slot, image_words);
    image* created = new (std::nothrow) image;
    if (!section.start(created, kind_image))
        return 1;
    const bool complete = section.read_position_size(created) && read_color(section, created) &&
                          section.read_picture("  image [%s] ... ", load_bitmap, &created->picture);
    return section.finish(created, complete);
}
