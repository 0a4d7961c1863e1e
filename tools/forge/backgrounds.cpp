// Full-screen pictures: the menu background with the game's title, the agar
// playfield, and the two splash billboards shown at start-up.
#include <math.h>

#include <algorithm>

#include "forge.h"
#include "forge_math.h"
#include "prng.h"
#include "type_face.h"

namespace {

const float pi = 3.14159265f;
const int screen_width = 640;
const int screen_height = 480;

// How a line of display text is dressed: fill, a soft glow behind it and a
// thin dark edge that keeps it readable over any background.
struct text_style {
    color_fn fill;
    color glow;
    float glow_opacity = 0.0f;
    int glow_radius = 0;
    color edge;
    float edge_opacity = 0.0f;
};

// Paints one line centred on `centre_x` with its baseline on `baseline_y`.
void paint_text(canvas& art, const type_face& face, const std::string& text, int tracking,
                int centre_x, int baseline_y, const text_style& style) {
    const int pad = 3 * style.glow_radius + 4;
    int baseline = 0;
    coverage_mask mask = render_line(face, text, tracking, pad, &baseline);
    const int x = centre_x - mask.width / 2;
    const int y = baseline_y - baseline;
    if (style.glow_opacity > 0.0f) {
        color glow = style.glow;
        paint_mask(
            art, blurred(mask, style.glow_radius), x, y, [glow](float, float) { return glow; },
            style.glow_opacity);
    }
    if (style.edge_opacity > 0.0f) {
        coverage_mask edge = blurred(mask, 1);
        for (float& v : edge.value)
            v = clamp01(v * 3.0f);
        color dark = style.edge;
        paint_mask(
            art, edge, x, y, [dark](float, float) { return dark; }, style.edge_opacity);
    }
    paint_mask(art, mask, x, y, style.fill);
}

// A style with a fill and, when glow_opacity is above 0, a glow.
text_style lettering(color_fn fill, const color& glow = color{}, float glow_opacity = 0.0f,
                     int glow_radius = 0) {
    text_style style;
    style.fill = std::move(fill);
    style.glow = glow;
    style.glow_opacity = glow_opacity;
    style.glow_radius = glow_radius;
    return style;
}

color_fn plain(const color& c) {
    return [c](float, float) { return c; };
}

// Opens the font at `size` pixels and paints one line centred on the screen;
// false when the font cannot be used.
bool paint_caption(canvas& art, const std::string& font, int size, const std::string& text,
                   int tracking, int baseline_y, const text_style& style) {
    type_face face;
    if (!face.open(font, size, false))
        return false;
    paint_text(art, face, text, tracking, screen_width / 2, baseline_y, style);
    return true;
}

color_fn vertical_gradient(float top, float bottom, color upper, color lower) {
    return [=](float, float y) { return mix(upper, lower, clamp01((y - top) / (bottom - top))); };
}

}  // namespace

// Darkens towards the corners, as a lamp lights the middle of the scene.
void vignette(canvas& art, float strength) {
    const float cx = art.width() / 2.0f;
    const float cy = art.height() / 2.0f;
    const float reach = sqrtf(cx * cx + cy * cy);
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            float d = sqrtf((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
            float k = 1.0f - strength * d * d;
            rgba_pixel& p = art.at(x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
    }
}

// Agar gel: a warm amber that brightens under the lamp, with a faint grain.
color agar_shade(float x, float y, float cx, float cy, float reach, uint32_t seed) {
    float d = sqrtf((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
    color base = mix(rgb(122, 84, 34), rgb(64, 42, 16), clamp01(d));
    float grain = fractal_noise(x * 0.02f, y * 0.02f, 4, seed) - 0.5f;
    float fine = value_noise(x * 0.5f, y * 0.5f, seed + 7) - 0.5f;
    return scale(base, 1.0f + 0.22f * grain + 0.05f * fine);
}

namespace {

// Where text is drawn over a background: colonies there are kept faint.
struct text_area {
    float x0, y0, x1, y1;
};

// The authors text, x 100 to 540 and y 100 to 450, and the score table in it.
const text_area menu_text_area = {96.0f, 96.0f, 544.0f, 454.0f};
const text_area no_text_area = {0.0f, 0.0f, 0.0f, 0.0f};

// Scattered colonies: soft round spots with a darker rim, like real growth.
void paint_colonies(canvas& art, random_stream& random, int count, float cx, float cy, float inner,
                    float outer, float opacity, const text_area& quiet) {
    const color tints[] = {rgb(226, 210, 160), rgb(190, 220, 130), rgb(210, 170, 220),
                           rgb(240, 236, 210)};
    for (int i = 0; i < count; ++i) {
        float a = random.range(0.0f, 2.0f * pi);
        float d = sqrtf(random.range(inner * inner, outer * outer));
        float x = cx + forge_cos(a) * d;
        float y = cy + forge_sin(a) * d;
        float r = random.range(1.5f, 6.0f);
        color tint = tints[static_cast<int>(random.uniform() * 4) % 4];
        bool under_text = x > quiet.x0 && x < quiet.x1 && y > quiet.y0 && y < quiet.y1;
        float strength = under_text ? opacity * 0.4f : opacity;
        paint(art, disc(x, y, r + 1.0f), scale(tint, 0.6f), strength * 0.6f);
        paint(art, disc(x, y, r), tint, strength);
    }
}

bool make_menu_background(const font_paths& fonts, canvas& art) {
    art = canvas(screen_width, screen_height, rgb(20, 26, 34));
    // The lab bench: dark blue-grey with a brushed grain.
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            float grain = fractal_noise(x * 0.004f, y * 0.09f, 3, 5) - 0.5f;
            art.at(x, y).r *= 1.0f + 0.3f * grain;
            art.at(x, y).g *= 1.0f + 0.3f * grain;
            art.at(x, y).b *= 1.0f + 0.3f * grain;
        }
    }
    // The petri dish: shadow, glass rim and a dim agar in it, so that white
    // text on top stays easy to read.
    const float cx = 320.0f;
    const float cy = 284.0f;
    const float r = 226.0f;
    paint(art, disc(cx + 6.0f, cy + 8.0f, r + 10.0f), rgb(6, 8, 12), 0.6f);
    paint(art, disc(cx, cy, r + 6.0f), rgb(92, 118, 130));
    paint(art, disc(cx, cy, r + 3.5f), rgb(36, 48, 58));
    paint(art, disc(cx, cy, r), [=](float x, float y) {
        return scale(agar_shade(x, y, cx, cy - 40.0f, r * 1.3f, 9), 0.55f);
    });
    // A highlight on the upper-left of the rim.
    paint(art,
          intersected(ring(cx, cy, r + 4.5f, 2.0f),
                      custom_shape([=](float x, float y) { return (x - cx) + (y - cy) + 80.0f; }, 0,
                                   0, screen_width, screen_height)),
          rgb(210, 236, 244), 0.55f);
    random_stream random(17);
    paint_colonies(art, random, 70, cx, cy, 170.0f, r - 6.0f, 0.35f, menu_text_area);
    vignette(art, 0.35f);

    text_style title =
        lettering(vertical_gradient(26.0f, 76.0f, rgb(222, 255, 186), rgb(64, 200, 150)),
                  rgb(40, 220, 160), 0.9f, 5);
    title.edge = rgb(4, 20, 16);
    title.edge_opacity = 0.9f;
    return paint_caption(art, fonts.bold, 64, "VEXALON", 8, 78, title);
}

canvas make_playfield() {
    canvas art(screen_width, screen_height);
    const float cx = screen_width / 2.0f;
    const float cy = screen_height / 2.0f + 20.0f;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            color c = agar_shade(x + 0.5f, y + 0.5f, cx, cy, 420.0f, 3);
            art.at(x, y) = rgba_pixel{c.r, c.g, c.b, 1.0f};
        }
    }
    random_stream random(29);
    paint_colonies(art, random, 40, cx, cy, 120.0f, 400.0f, 0.18f, no_text_area);
    // A few tiny air bubbles trapped in the gel.
    for (int i = 0; i < 14; ++i) {
        float x = random.range(20.0f, 620.0f);
        float y = random.range(60.0f, 460.0f);
        float r = random.range(1.5f, 3.5f);
        paint(art, ring(x, y, r, 0.9f), rgb(230, 210, 160), 0.25f);
        paint(art, disc(x - r * 0.35f, y - r * 0.35f, 0.7f), rgb(255, 245, 220), 0.4f);
    }
    // The edge of the dish just shows in the corners.
    paint(art,
          subtracted(custom_shape([](float, float) { return -1.0f; }, 0, 0, 640, 480),
                     disc(cx, cy - 20.0f, 392.0f)),
          rgb(30, 24, 14), 0.7f);
    paint(art, ring(cx, cy - 20.0f, 392.0f, 3.0f), rgb(170, 150, 110), 0.35f);
    vignette(art, 0.25f);
    return art;
}

// The engine's splash: a holed standing stone with light shining through.
bool make_engine_splash(const font_paths& fonts, canvas& art) {
    art = canvas(screen_width, screen_height, rgb(0, 0, 0));
    const float cx = 320.0f;
    const float cy = 196.0f;
    // Ground: a faint warm haze behind the stone and the stone's shadow.
    paint(art, disc(cx, cy, 170.0f), [=](float x, float y) {
        float d = sqrtf((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 170.0f;
        return scale(rgb(70, 44, 22), clamp01(1.0f - d) * clamp01(1.0f - d));
    });
    const float ground = cy + 112.0f;
    paint(art, ellipse(cx + 24.0f, ground, 120.0f, 10.0f, 0.0f), rgb(4, 3, 2), 0.9f);
    // A standing stone: rounded top, broad flat foot on the ground.
    shape stone =
        smooth_united(blob(cx - 4.0f, cy - 34.0f, 74.0f, 0.07f, 101),
                      rounded_box(cx + 2.0f, ground - 52.0f, 84.0f, 52.0f, 26.0f, 0.0f), 30.0f);
    const float hx = cx - 6.0f;
    const float hy = cy - 20.0f;
    shape hole = disc(hx, hy, 28.0f);
    shape holed = subtracted(stone, hole);
    paint(art, grown(holed, 1.5f), rgb(6, 6, 8));
    paint(art, holed, [=](float x, float y) {
        float n = fractal_noise(x * 0.03f, y * 0.03f, 5, 103);
        float speck = value_noise(x * 0.8f, y * 0.8f, 107) > 0.9f ? 0.18f : 0.0f;
        // Lit from the left; rounded edges fall off into shade.
        float depth = clamp01(-stone.distance(x, y) / 26.0f);
        float side = clamp01(0.7f - (x - cx) / 190.0f - (y - cy) / 420.0f);
        float light = side * (0.35f + 0.65f * sqrtf(depth));
        color granite = mix(rgb(30, 31, 36), rgb(168, 164, 156), light * (0.7f + 0.5f * n));
        return mix(granite, rgb(230, 222, 206), speck);
    });
    // The hole: its inner wall, then the warm light seen through it.
    paint(art, hole, rgb(26, 20, 16));
    paint(art, disc(hx + 4.0f, hy + 3.0f, 23.0f), [=](float x, float y) {
        float d = sqrtf((x - hx - 4.0f) * (x - hx - 4.0f) + (y - hy - 3.0f) * (y - hy - 3.0f));
        return mix(rgb(255, 240, 180), rgb(226, 110, 34), clamp01(d / 23.0f));
    });
    paint(art, ring(hx + 4.0f, hy + 3.0f, 23.5f, 2.0f), rgb(255, 170, 80), 0.5f);

    bool ok = paint_caption(
        art, fonts.bold, 54, "TOLMEN", 14, 392,
        lettering(vertical_gradient(350.0f, 392.0f, rgb(236, 232, 222), rgb(150, 144, 134)),
                  rgb(230, 140, 60), 0.35f, 6));
    return paint_caption(art, fonts.regular, 20, "e n g i n e", 4, 428,
                         lettering(plain(rgb(200, 150, 100)))) &&
           ok;
}

// The studio's splash: a rune-cut emblem and the studio's name.
bool make_studio_splash(const font_paths& fonts, canvas& art) {
    art = canvas(screen_width, screen_height, rgb(0, 0, 0));
    const float cx = 320.0f;
    const float cy = 180.0f;
    const color gold = rgb(232, 188, 96);
    const color deep = rgb(120, 76, 24);
    auto gilded = [=](float x, float y) {
        float t = clamp01(0.5f - ((x - cx) * 0.4f + (y - cy) * 0.8f) / 180.0f);
        return mix(deep, gold, t);
    };
    paint(art, disc(cx, cy, 130.0f), [=](float x, float y) {
        float d = sqrtf((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 130.0f;
        return scale(rgb(40, 30, 14), clamp01(1.0f - d));
    });
    // A diamond frame with a kestrel's wings cut as runes inside it.
    const float q = pi / 4.0f;
    paint(art,
          subtracted(rounded_box(cx, cy, 78.0f, 78.0f, 6.0f, q),
                     rounded_box(cx, cy, 68.0f, 68.0f, 3.0f, q)),
          gilded);
    paint(art, capsule(cx, cy - 62.0f, cx, cy + 62.0f, 5.0f), gilded);
    paint(art, capsule(cx, cy - 6.0f, cx - 44.0f, cy - 40.0f, 4.5f), gilded);
    paint(art, capsule(cx, cy - 6.0f, cx + 44.0f, cy - 40.0f, 4.5f), gilded);
    paint(art, capsule(cx, cy + 16.0f, cx - 34.0f, cy + 44.0f, 4.5f), gilded);
    paint(art, capsule(cx, cy + 16.0f, cx + 34.0f, cy + 44.0f, 4.5f), gilded);
    paint(art, disc(cx, cy - 22.0f, 7.0f), gilded);

    bool ok = paint_caption(
        art, fonts.bold, 46, "KESTRUNE", 12, 366,
        lettering(vertical_gradient(330.0f, 366.0f, rgb(250, 222, 150), rgb(190, 130, 50)),
                  rgb(200, 120, 30), 0.4f, 5));
    const text_style small = lettering(plain(rgb(170, 150, 120)));
    ok = paint_caption(art, fonts.regular, 18, "2002", 10, 404, small) && ok;
    return paint_caption(art, fonts.regular, 18, "presents", 3, 440, small) && ok;
}

}  // namespace

bool make_backgrounds(const std::string& dir, const font_paths& fonts) {
    canvas art(1, 1);
    bool ok = make_menu_background(fonts, art) && save_opaque(dir, image_file(1), art);
    ok = save_opaque(dir, image_file(2), make_playfield()) && ok;
    ok = make_engine_splash(fonts, art) && save_opaque(dir, engine_splash_file, art) && ok;
    ok = make_studio_splash(fonts, art) && save_opaque(dir, studio_splash_file, art) && ok;
    return ok;
}
