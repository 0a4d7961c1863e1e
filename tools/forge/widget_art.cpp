// The two pictures of the widget demonstration script "gui/widgets.gui": the
// check box's check mark and the image widget's close-up of a dish.
#include <math.h>

#include "forge.h"
#include "prng.h"

namespace {

// A tick in the menus' line colour on the dark rim of the arrow glyphs.
bool make_check_mark(const std::string& dir) {
    const color rim = rgb(10, 22, 20);
    const color face = rgb(150, 240, 196);
    canvas art(check_mark_size, check_mark_size);
    const float s = check_mark_size / 14.0f;
    shape tick = united(capsule(3.0f * s, 7.5f * s, 5.8f * s, 10.3f * s, 1.3f * s),
                        capsule(5.8f * s, 10.3f * s, 11.0f * s, 3.6f * s, 1.3f * s));
    paint(art, grown(tick, 1.0f), rim);
    paint(art, tick, face);
    return save_keyed_ramp(dir, check_mark_file, art, rim, face);
}

// Agar under the lamp with faint colonies, three green chasers and a violet
// one, framed by a thin dark edge. Opaque: the image widget draws it without
// a colour key.
bool make_dish_picture(const std::string& dir) {
    const int w = dish_picture_width;
    const int h = dish_picture_height;
    canvas art(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            color c = agar_shade(x + 0.5f, y + 0.5f, w * 0.4f, h * 0.35f, w * 0.9f, 13);
            art.at(x, y) = rgba_pixel{c.r, c.g, c.b, 1.0f};
        }
    }
    random_stream random(37);
    const color tints[] = {rgb(226, 210, 160), rgb(190, 220, 130), rgb(240, 236, 210)};
    for (int i = 0; i < 18; ++i) {
        float x = random.range(6.0f, w - 6.0f);
        float y = random.range(6.0f, h - 6.0f);
        float r = random.range(1.5f, 4.5f);
        color tint = tints[static_cast<int>(random.uniform() * 3) % 3];
        paint(art, disc(x, y, r + 1.0f), scale(tint, 0.6f), 0.2f);
        paint(art, disc(x, y, r), tint, 0.3f);
    }
    draw_chaser(art, 46.0f, 40.0f, false);
    draw_chaser(art, 150.0f, 52.0f, false);
    draw_chaser(art, 70.0f, 112.0f, false);
    draw_chaser(art, 138.0f, 108.0f, true);
    vignette(art, 0.3f);
    const shape whole = custom_shape([](float, float) { return -1.0f; }, 0, 0, w, h);
    const shape inside = custom_shape(
        [=](float x, float y) {
            return -fminf(fminf(x - 1.0f, w - 1.0f - x), fminf(y - 1.0f, h - 1.0f - y));
        },
        0, 0, w, h);
    paint(art, subtracted(whole, inside), rgb(8, 20, 18));
    return save_opaque(dir, dish_picture_file, art);
}

}  // namespace

bool make_widget_art(const std::string& dir) {
    bool ok = make_check_mark(dir);
    ok = make_dish_picture(dir) && ok;
    return ok;
}
