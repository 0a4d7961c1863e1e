// The game's sprites: the player's direction strip, enemies with their death
// marks, bonuses, shot, blast, bomb icon, bite mark, cursor and the list-box
// arrows. Everything is painted with a dark rim so that the hard colour-key
// edge never shows a fringe, and marks that the game stamps into the agar
// look like dried stains with a darker ring.
#include <math.h>

#include <algorithm>
#include <array>

#include "file_writers.h"
#include "forge.h"
#include "forge_math.h"
#include "prng.h"

namespace {

const float pi = 3.14159265f;

// Shading of a round body lit from the upper left, the same in every frame
// so that the light does not turn with the figure.
color_fn lit_from_upper_left(float cx, float cy, float r, color light, color dark) {
    // The returned shader captures its centre, radius and colours by value, so it stays valid
    // after this call returns. Brightness falls along the direction (0.6, 0.75), which points down
    // and to the right. At the centre t is 0.5. At r pixels left of and r pixels above the centre,
    // t is 0.5 + 1.35 / 2 = 1.175, which clamps to pure light. Points beyond about 1.1 r towards
    // the lower right clamp to pure dark.
    return [=](float x, float y) {
        float t = clamp01(0.5f - ((x - cx) * 0.6f + (y - cy) * 0.75f) / (2.0f * r));
        return mix(dark, light, t);
    };
}

// A dried splash: a wobbly core with droplets and streaks around it, a dark
// ring at its rim and a mottled inside.
void draw_splat(canvas& art, float cx, float cy, float r, float reach, int drops, color fill,
                color rim, uint32_t seed) {
    // Seeded with the same value as the core blob, so a given seed always gives the same splat.
    // Each loop pass draws four random numbers, and the streak test draws its number even when no
    // streak is made. Changing the loop therefore moves every later droplet.
    random_stream random(seed);
    shape splash = blob(cx, cy, r, 0.22f, seed);
    for (int i = 0; i < drops; ++i) {
        float angle = random.range(0.0f, 2.0f * pi);
        // Droplets sit between 0.9 r and `reach` from the centre, with radii from 12 % to 28 % of
        // r. About half of them get a streak back to the centre, blended in with a rounded seam
        // about 1.5 pixels wide.
        float distance = random.range(r * 0.9f, reach);
        float size = random.range(r * 0.12f, r * 0.28f);
        float dx = cx + forge_cos(angle) * distance;
        float dy = cy + forge_sin(angle) * distance;
        splash = united(splash, disc(dx, dy, size));
        if (random.uniform() < 0.5f) {
            splash = smooth_united(splash, capsule(cx, cy, dx, dy, size * 0.45f), 1.5f);
        }
    }
    // The whole splash is painted in the rim colour first. The inside, shrunk by 1.3 pixels, is
    // then painted over it, which leaves a dark ring 1.3 pixels wide. The noise is in 0..1, so the
    // inside moves at most 45 % of the way towards the rim colour.
    paint(art, splash, rim);
    paint(art, grown(splash, -1.3f), [=](float x, float y) {
        float n = fractal_noise(x * 0.35f, y * 0.35f, 2, seed);
        return mix(fill, rim, 0.45f * n);
    });
}

// The player: a round spray drone on two treads with a tank at its back and
// a nozzle in the facing direction. `angle` is counter-clockwise from right.
void draw_player(canvas& art, float cx, float cy, float angle) {
    float dx = forge_cos(angle);
    // The sine is negated because canvas y grows downwards; this way a positive angle turns the
    // nozzle anticlockwise on screen. box_angle is the same direction measured in the y-down
    // frame, which is -angle wrapped by atan2.
    float dy = -forge_sin(angle);
    float box_angle = forge_atan2(dy, dx);
    // Turns drone-local coordinates into canvas coordinates: `along` follows the facing direction
    // and `side` the perpendicular (-dy, dx). For example, facing right (dx 1, dy 0), at(0, 9.5)
    // lands 9.5 pixels below the centre.
    auto at = [&](float along, float side) {
        return point{cx + dx * along - dy * side, cy + dy * along + dx * side};
    };
    point left_tread = at(0.0f, 9.5f);
    point right_tread = at(0.0f, -9.5f);
    point tank = at(-9.0f, 0.0f);
    point nozzle_root = at(4.0f, 0.0f);
    point nozzle_tip = at(15.0f, 0.0f);

    shape treads = united(rounded_box(left_tread.x, left_tread.y, 7.5f, 3.0f, 1.5f, box_angle),
                          rounded_box(right_tread.x, right_tread.y, 7.5f, 3.0f, 1.5f, box_angle));
    shape tank_shape = rounded_box(tank.x, tank.y, 3.5f, 5.5f, 1.8f, box_angle);
    shape nozzle = capsule(nozzle_root.x, nozzle_root.y, nozzle_tip.x, nozzle_tip.y, 2.6f);
    shape body = disc(cx, cy, 10.0f);
    // This union is used only for the dark outline: it is grown by 1.3 pixels and painted before
    // any part. Later parts are painted over it, so each paint call draws above the ones before
    // it.
    shape whole = united(united(treads, tank_shape), united(nozzle, body));

    paint(art, grown(whole, 1.3f), rgb(14, 20, 26));
    paint(art, treads, lit_from_upper_left(cx, cy, 13.0f, rgb(110, 118, 126), rgb(40, 44, 50)));
    // Four cleats on each tread. Each is a thin capsule running 2.2 pixels to either side of the
    // tread's centre line, across the tread's 6-pixel width.
    for (float along : {-5.0f, -1.7f, 1.7f, 5.0f}) {
        for (float side : {9.5f, -9.5f}) {
            point a = at(along, side - 2.2f);
            point b = at(along, side + 2.2f);
            paint(art, capsule(a.x, a.y, b.x, b.y, 0.45f), rgb(28, 30, 34));
        }
    }
    paint(art, tank_shape,
          lit_from_upper_left(tank.x, tank.y, 6.0f, rgb(255, 214, 90), rgb(170, 110, 30)));
    // The body is painted after the treads and the tank so that it covers their inner ends. The
    // nozzle then goes on top of the body.
    paint(art, body, lit_from_upper_left(cx, cy, 10.0f, rgb(246, 250, 252), rgb(128, 146, 160)));
    paint(art, ring(cx, cy, 7.4f, 1.8f), rgb(56, 196, 226));
    paint(art, nozzle, lit_from_upper_left(cx, cy, 12.0f, rgb(214, 222, 230), rgb(92, 100, 110)));
    paint(art, disc(nozzle_tip.x, nozzle_tip.y, 2.1f), rgb(110, 236, 255));
    // The dome is shifted 1.5 pixels forward, so it moves with the facing. Its highlight keeps a
    // fixed offset up and to the left in every frame, matching the fixed light.
    point dome = at(1.5f, 0.0f);
    paint(art, disc(dome.x, dome.y, 4.2f),
          lit_from_upper_left(dome.x, dome.y, 4.2f, rgb(60, 170, 200), rgb(12, 56, 76)));
    paint(art, disc(dome.x - 1.4f, dome.y - 1.5f, 1.2f), rgb(225, 250, 255));
}

canvas make_player_strip() {
    // Frames start player_frame_pitch apart, and only the last one needs its full
    // player_frame_size. With a pitch of 40 and a size of 36, for example, three frames would need
    // 2 × 40 + 36 = 116 pixels.
    canvas art(player_frame_pitch * (player_frame_count - 1) + player_frame_size,
               player_frame_size);
    for (int k = 0; k < player_frame_count; ++k) {
        float centre = player_frame_size / 2.0f;
        // Frame k faces k × 15 degrees. Frame 0 faces right and frame 6 faces straight up.
        draw_player(art, player_frame_pitch * k + centre, centre, k * 15.0f * pi / 180.0f);
    }
    return art;
}

// A green rod-shaped bacterium fringed with short curled cilia.
void draw_green_chaser(canvas& art, float cx, float cy) {
    // A fixed seed. The same stream jitters the cilia and then places the five speckles, so a
    // change to the cilia loop moves the speckles too.
    random_stream random(11);
    // Sixteen cilia, each a two-segment curl. Each segment swings further round the cell (0.14,
    // then 0.34 radians) as the radius grows from 7.5 to 10.3 to 12.6. They are painted before the
    // body, so the body hides their roots.
    for (int i = 0; i < 16; ++i) {
        float a = i * 2.0f * pi / 16 + random.range(-0.1f, 0.1f);
        float r0 = 7.5f;
        float r1 = 10.3f;
        float r2 = 12.6f;
        point p0{cx + forge_cos(a) * r0, cy + forge_sin(a) * r0};
        point p1{cx + forge_cos(a + 0.14f) * r1, cy + forge_sin(a + 0.14f) * r1};
        point p2{cx + forge_cos(a + 0.34f) * r2, cy + forge_sin(a + 0.34f) * r2};
        paint(art, capsule(p0.x, p0.y, p1.x, p1.y, 0.75f), rgb(46, 84, 24));
        paint(art, capsule(p1.x, p1.y, p2.x, p2.y, 0.7f), rgb(46, 84, 24));
    }
    shape body = blob(cx, cy, 9.0f, 0.08f, 21);
    paint(art, grown(body, 1.2f), rgb(18, 44, 14));
    paint(art, body, lit_from_upper_left(cx, cy, 9.0f, rgb(186, 240, 104), rgb(52, 128, 40)));
    // The nucleoid: a soft darker patch, not a hole.
    paint(art, blob(cx + 0.8f, cy + 1.2f, 3.6f, 0.25f, 31), rgb(104, 176, 62));
    paint(art, blob(cx + 1.0f, cy + 1.4f, 2.2f, 0.3f, 33), rgb(80, 150, 50));
    // Five pale speckles scattered 4 to 6.5 pixels from the centre.
    for (int i = 0; i < 5; ++i) {
        float a = random.range(0.0f, 2.0f * pi);
        float d = random.range(4.0f, 6.5f);
        paint(art, disc(cx + forge_cos(a) * d, cy + forge_sin(a) * d, 0.9f), rgb(214, 250, 160));
    }
    paint(art, disc(cx - 3.2f, cy - 3.6f, 1.9f), rgb(236, 255, 210), 0.8f);
}

// A violet virus-like cell with knobbed spikes: the tougher chaser.
void draw_violet_chaser(canvas& art, float cx, float cy) {
    // Eleven spikes, turned 0.2 radians off the axes. Each one is painted wide and dark first,
    // then narrow and light. This leaves a dark rim of 0.9 pixels along the shaft and round the
    // knob (1.7 − 0.8 and 2.3 − 1.4). The body, painted afterwards, covers the roots between
    // radius 6 and its rim near 8.5.
    for (int i = 0; i < 11; ++i) {
        float a = i * 2.0f * pi / 11 + 0.2f;
        point root{cx + forge_cos(a) * 6.0f, cy + forge_sin(a) * 6.0f};
        point tip{cx + forge_cos(a) * 11.0f, cy + forge_sin(a) * 11.0f};
        paint(art, capsule(root.x, root.y, tip.x, tip.y, 1.7f), rgb(40, 12, 56));
        paint(art, disc(tip.x, tip.y, 2.3f), rgb(40, 12, 56));
        paint(art, capsule(root.x, root.y, tip.x, tip.y, 0.8f), rgb(120, 60, 160));
        paint(art, disc(tip.x, tip.y, 1.4f), rgb(255, 150, 120));
    }
    shape body = blob(cx, cy, 8.5f, 0.05f, 23);
    paint(art, grown(body, 1.2f), rgb(36, 10, 52));
    paint(art, body, lit_from_upper_left(cx, cy, 8.5f, rgb(214, 156, 250), rgb(94, 40, 146)));
    paint(art, ring(cx + 0.5f, cy + 0.5f, 4.2f, 1.3f), rgb(120, 56, 170));
    paint(art, disc(cx + 0.5f, cy + 0.5f, 2.0f), rgb(250, 120, 110));
    paint(art, disc(cx - 3.0f, cy - 3.4f, 1.7f), rgb(246, 226, 255), 0.85f);
}

canvas make_chaser(bool violet) {
    const float s = chaser_frame_size;
    // Two cells of chaser_frame_size each. The live creature is centred in the left cell and its
    // death stain in the right one, at 1.5 × s.
    canvas art(2 * chaser_frame_size, chaser_frame_size);
    if (violet) {
        draw_violet_chaser(art, s / 2, s / 2);
        draw_splat(art, s * 1.5f, s / 2, 6.5f, 12.0f, 6, rgb(104, 52, 118), rgb(52, 20, 62), 41);
    } else {
        draw_green_chaser(art, s / 2, s / 2);
        draw_splat(art, s * 1.5f, s / 2, 6.5f, 12.0f, 6, rgb(86, 122, 40), rgb(40, 64, 18), 43);
    }
    return art;
}

// A big slipper-shaped protist swimming to the left: blunt front with a red
// eye-spot, tapering back, cilia all round, nucleus and vacuoles inside.
void draw_crosser(canvas& art, float cx, float cy) {
    const float rx = 37.0f;
    // The half-height shrinks linearly from front to back. It is 21 × 1.22 ≈ 25.6 at the front end
    // (t = −1) and 21 × 0.78 ≈ 16.4 at the back end (t = 1). Because of the elliptic profile, the
    // body is tallest near the middle, at about 21.5 pixels. This fits inside the ±24 box.
    auto half_height = [](float t) { return 21.0f * (1.0f - 0.22f * t); };
    shape body = custom_shape(
        [=](float x, float y) {
            // t is clamped so that ry stays between 16.4 and 25.6 outside the body's x range.
            float t = std::max(-1.0f, std::min(1.0f, (x - cx) / rx));
            float ry = half_height(t);
            float u = (x - cx) / rx;
            float v = (y - cy) / ry;
            // k0 is the ellipse's normalised radius, which is 1 on the rim. k1 approximates the
            // length of its gradient. Example on the axis, 2 pixels past the back: u = 39 / 37 ≈
            // 1.054, v = 0, k1 = u / 37 ≈ 0.0285. The result is 1.054 × 0.054 / 0.0285 ≈ 2.0
            // pixels.
            float k0 = sqrtf(u * u + v * v);
            float k1 = sqrtf(u * u / (rx * rx) + v * v / (ry * ry));
            // k1 is zero only at the exact centre. There the code returns −ry, a point deep inside
            // the body, instead of dividing by zero.
            if (k1 <= 0.0f)
                return -ry;
            // The level value divided by its gradient: close to a true
            // distance, also at the narrow back end.
            return k0 * (k0 - 1.0f) / k1;
        },
        cx - rx - 1, cy - 24, cx + rx + 1, cy + 24);

    random_stream random(57);
    // Seventy-two cilia are placed on the same varying-height ellipse. At the base, t = cos(phi)
    // equals u, so ry agrees with the body's own. The direction (cos / rx, sin / ry), normalised,
    // points outward across the rim. The dark outline and the body are painted after the cilia, so
    // only the part of each cilium beyond the outline shows.
    for (int i = 0; i < 72; ++i) {
        float phi = i * 2.0f * pi / 72;
        float t = forge_cos(phi);
        float ry = half_height(t);
        point base{cx + rx * forge_cos(phi), cy + ry * forge_sin(phi)};
        float nx = forge_cos(phi) / rx;
        float ny = forge_sin(phi) / ry;
        float nl = sqrtf(nx * nx + ny * ny);
        nx /= nl;
        ny /= nl;
        float length = random.range(3.6f, 5.2f);
        // Cilia lean backwards (to the right) as the cell swims left.
        point tip{base.x + (nx + 0.45f) * length * 0.8f, base.y + ny * length};
        paint(art, capsule(base.x, base.y, tip.x, tip.y, 0.75f), rgb(168, 222, 236));
    }
    paint(art, grown(body, 1.6f), rgb(10, 26, 42));
    paint(art, body, rgb(136, 214, 234));
    // The mottled inside is shrunk by 2.4 pixels. This leaves a band of the plain, lighter body
    // colour just inside the dark outline.
    paint(art, grown(body, -2.4f), [=](float x, float y) {
        float n = fractal_noise(x * 0.18f, y * 0.18f, 3, 61);
        return mix(rgb(64, 132, 176), rgb(96, 170, 204), n);
    });
    // Food vacuoles.
    for (int i = 0; i < 7; ++i) {
        // Vacuole positions continue the same random stream after the cilia lengths. Each vacuole
        // is a disc over a brown disc 0.8 pixels larger.
        float x = cx + random.range(-18.0f, 26.0f);
        float y = cy + random.range(-9.0f, 9.0f);
        float r = random.range(1.8f, 3.2f);
        paint(art, disc(x, y, r + 0.8f), rgb(120, 84, 50));
        paint(art, disc(x, y, r), rgb(214, 150, 74));
    }
    // Nucleus with its small partner.
    paint(art, ellipse(cx + 6.0f, cy - 2.0f, 10.5f, 7.0f, 0.2f), rgb(40, 86, 128));
    // The inner ellipse is 1.2 pixels smaller on each axis than the dark one under it, which
    // leaves a thin dark edge round the nucleus.
    paint(art, ellipse(cx + 6.0f, cy - 2.0f, 9.3f, 5.8f, 0.2f), [=](float x, float y) {
        float n = fractal_noise(x * 0.4f, y * 0.4f, 2, 67);
        return mix(rgb(190, 220, 244), rgb(140, 182, 222), n);
    });
    paint(art, disc(cx - 4.0f, cy + 3.0f, 2.8f), rgb(56, 84, 150));
    // Oral groove along the front half.
    for (int i = 0; i < 6; ++i) {
        float t0 = i / 6.0f;
        float t1 = (i + 1) / 6.0f;
        auto groove = [&](float t) {
            return point{cx - 28.0f + 26.0f * t, cy + 10.0f - 6.0f * t * t};
        };
        point a = groove(t0);
        point b = groove(t1);
        paint(art, capsule(a.x, a.y, b.x, b.y, 1.5f), rgb(34, 74, 104));
    }
    // Contractile vacuoles: pale stars at both ends.
    for (point star : {point{cx - 17.0f, cy - 8.0f}, point{cx + 24.0f, cy - 3.0f}}) {
        // Seven rays, each 5 pixels long, with a pale disc painted over where they meet.
        for (int i = 0; i < 7; ++i) {
            float a = i * 2.0f * pi / 7;
            paint(art,
                  capsule(star.x, star.y, star.x + forge_cos(a) * 5.0f,
                          star.y + forge_sin(a) * 5.0f, 0.7f),
                  rgb(196, 232, 248));
        }
        paint(art, disc(star.x, star.y, 2.4f), rgb(226, 246, 255));
    }
    // Eye-spot at the front.
    paint(art, disc(cx - 29.0f, cy - 4.0f, 3.4f), rgb(60, 8, 8));
    paint(art, disc(cx - 29.0f, cy - 4.0f, 2.5f), rgb(232, 54, 40));
    paint(art, disc(cx - 29.8f, cy - 4.8f, 0.9f), rgb(255, 220, 200));
}

canvas make_crosser() {
    const int s = crosser_frame_size;
    // The crosser is drawn once on its own canvas, so the second frame is exactly the mirror image
    // of the first. The death stain is centred in the third cell, at 2.5 × s.
    canvas left(s, s);
    draw_crosser(left, s / 2.0f, s / 2.0f);
    canvas art(3 * s, s);
    draw_canvas(art, left, 0, 0);
    draw_canvas(art, mirrored(left), s, 0);
    draw_splat(art, 2.5f * s, s / 2.0f, 22.0f, 38.0f, 9, rgb(58, 112, 128), rgb(22, 52, 64), 71);
    return art;
}

// The disinfectant blast: a flash, a foaming ring that spreads, then drops.
canvas make_blast() {
    const int s = blast_frame_size;
    canvas art(4 * s, s);
    // One stream feeds all four frames in order. Adding a random draw to an early frame rearranges
    // every later frame.
    random_stream random(83);
    const color foam = rgb(226, 255, 252);
    const color aqua = rgb(90, 226, 230);
    const color deep = rgb(36, 150, 170);

    // c0 is the vertical centre of every frame and the horizontal centre of frame 0. c1, c2 and c3
    // are the horizontal centres of frames 1 to 3.
    float c0 = s / 2.0f;
    // Frame 0, the flash: nine streaks reaching 17 to 21 pixels, each a wide deep stroke under a
    // narrower aqua one, around a layered core.
    for (int i = 0; i < 9; ++i) {
        float a = i * 2.0f * pi / 9 + 0.3f;
        float reach = 17.0f + 4.0f * random.uniform();
        paint(art, capsule(c0, c0, c0 + forge_cos(a) * reach, c0 + forge_sin(a) * reach, 2.4f),
              deep);
        paint(art, capsule(c0, c0, c0 + forge_cos(a) * reach, c0 + forge_sin(a) * reach, 1.3f),
              aqua);
    }
    paint(art, disc(c0, c0, 14.0f), deep);
    paint(art, blob(c0, c0, 12.5f, 0.18f, 5), aqua);
    paint(art, blob(c0, c0, 8.5f, 0.2f, 6), foam);

    float c1 = s * 1.5f;
    // Frame 1: a thick deep ring under a thinner aqua one of the same radius, edged by 22 foam
    // dots 15 to 23 pixels out.
    paint(art, ring(c1, c0, 19.0f, 11.0f), deep);
    paint(art, ring(c1, c0, 19.0f, 7.0f), aqua);
    for (int i = 0; i < 22; ++i) {
        float a = i * 2.0f * pi / 22 + random.range(-0.1f, 0.1f);
        float d = random.range(15.0f, 23.0f);
        paint(art, disc(c1 + forge_cos(a) * d, c0 + forge_sin(a) * d, random.range(1.5f, 3.2f)),
              foam);
    }

    float c2 = s * 2.5f;
    // Frame 2: thirty droplets scattered 21 to 27 pixels out, each on a deep disc 0.8 pixels
    // larger, with a thin ring at 24.
    for (int i = 0; i < 30; ++i) {
        float a = random.range(0.0f, 2.0f * pi);
        float d = random.range(21.0f, 27.0f);
        float r = random.range(1.4f, 3.0f);
        paint(art, disc(c2 + forge_cos(a) * d, c0 + forge_sin(a) * d, r + 0.8f), deep);
        paint(art, disc(c2 + forge_cos(a) * d, c0 + forge_sin(a) * d, r), aqua);
    }
    paint(art, ring(c2, c0, 24.0f, 2.4f), aqua);

    float c3 = s * 3.5f;
    // Frame 3: eighteen smaller, paler droplets farther out (23 to 28.5 pixels) and no ring.
    for (int i = 0; i < 18; ++i) {
        float a = random.range(0.0f, 2.0f * pi);
        float d = random.range(23.0f, 28.5f);
        float r = random.range(0.9f, 1.9f);
        paint(art, disc(c3 + forge_cos(a) * d, c0 + forge_sin(a) * d, r + 0.7f), deep);
        paint(art, disc(c3 + forge_cos(a) * d, c0 + forge_sin(a) * d, r), rgb(150, 236, 236));
    }
    return art;
}

// A white first-aid box with a red cross.
void draw_medkit(canvas& art, float cx, float cy) {
    // The dark box is 1.1 pixels larger on each side than the white face. The cross is two 8 × 3
    // bars.
    paint(art, rounded_box(cx, cy, 7.2f, 6.6f, 2.6f, 0.0f), rgb(40, 16, 16));
    paint(art, rounded_box(cx, cy, 6.1f, 5.5f, 2.0f, 0.0f),
          lit_from_upper_left(cx, cy, 6.0f, rgb(255, 255, 255), rgb(176, 190, 198)));
    paint(art, rounded_box(cx, cy, 4.0f, 1.5f, 0.4f, 0.0f), rgb(220, 34, 34));
    paint(art, rounded_box(cx, cy, 1.5f, 4.0f, 0.4f, 0.0f), rgb(220, 34, 34));
}

// A round-bottomed flask of glowing disinfectant: the bomb.
void draw_flask(canvas& art, float cx, float cy) {
    shape bulb = disc(cx, cy + 2.3f, 4.7f);
    shape neck = rounded_box(cx, cy - 3.4f, 1.7f, 2.4f, 0.5f, 0.0f);
    shape stopper = rounded_box(cx, cy - 5.7f, 2.3f, 1.1f, 0.5f, 0.0f);
    // One outline, grown by 1.1 pixels around bulb, neck and stopper together. This keeps the dark
    // rim unbroken where the parts meet.
    paint(art, grown(united(united(bulb, neck), stopper), 1.1f), rgb(12, 26, 32));
    paint(art, united(bulb, neck), rgb(196, 226, 236));
    // The half-plane distance cy + 1.2 − y is negative only below the line y = cy + 1.2.
    // Intersected with the inset bulb, it fills the bulb from about 1.1 pixels above the bulb's
    // centre down to the bottom.
    paint(
        art,
        intersected(grown(bulb, -0.8f), custom_shape([=](float, float y) { return cy + 1.2f - y; },
                                                     cx - 6, cy - 6, cx + 6, cy + 8)),
        lit_from_upper_left(cx, cy + 2.3f, 4.7f, rgb(150, 255, 214), rgb(24, 176, 150)));
    paint(art, disc(cx + 1.5f, cy + 3.6f, 0.8f), rgb(220, 255, 240));
    paint(art, disc(cx - 1.2f, cy + 4.4f, 0.6f), rgb(220, 255, 240));
    // The stopper and the glint are painted last so that they lie over the liquid and the glass.
    paint(art, stopper, rgb(178, 118, 64));
    paint(art, capsule(cx - 2.8f, cy + 0.6f, cx - 2.2f, cy - 0.6f, 0.55f), rgb(255, 255, 255));
}

canvas make_bonus() {
    const float s = bonus_frame_size;
    canvas art(2 * bonus_frame_size, bonus_frame_size);
    draw_medkit(art, s / 2, s / 2);
    draw_flask(art, s * 1.5f, s / 2 - 0.2f);
    return art;
}

canvas make_bomb_icon() {
    canvas art(bomb_icon_size, bomb_icon_size);
    draw_flask(art, bomb_icon_size / 2.0f, bomb_icon_size / 2.0f - 0.2f);
    return art;
}

canvas make_shot() {
    canvas art(shot_size, shot_size);
    float c = shot_size / 2.0f;
    // A blue disc with a smaller pale disc offset 0.3 pixels up and to the left as its highlight.
    paint(art, disc(c, c, 2.3f), rgb(40, 176, 214));
    paint(art, disc(c - 0.3f, c - 0.3f, 1.2f), rgb(216, 255, 255));
    return art;
}

canvas make_bite_mark() {
    canvas art(bite_mark_size, bite_mark_size);
    float c = bite_mark_size / 2.0f;
    // A small stain: a 2.4-pixel core with four droplets reaching 4.6 pixels, and a fixed seed.
    draw_splat(art, c, c, 2.4f, 4.6f, 4, rgb(150, 30, 26), rgb(84, 12, 12), 91);
    return art;
}

// One layer of the reticle: a ring, four arms with a gap at the middle, and
// a centre dot. `widen` thickens everything (the dark rim under the light).
void paint_reticle(canvas& art, float c, float widen, const color& colour) {
    // The ring grows by widen on both sides, hence 2 × widen. The arms start widen pixels closer
    // to the centre and end widen pixels farther out. Painting with widen 1.1 in dark and then
    // with 0 in light leaves a dark border about 1.1 pixels wide round every part.
    paint(art, ring(c, c, 8.5f, 1.6f + 2.0f * widen), colour);
    for (int i = 0; i < 4; ++i) {
        float a = i * pi / 2;
        float inner = 5.0f - widen;
        float outer = 12.5f + widen;
        paint(art,
              capsule(c + forge_cos(a) * inner, c + forge_sin(a) * inner, c + forge_cos(a) * outer,
                      c + forge_sin(a) * outer, 0.7f + widen),
              colour);
    }
    paint(art, disc(c, c, 1.2f + widen), colour);
}

// A reticle centred on pixel (16, 16), where the game puts the pointer.
canvas make_cursor() {
    canvas art(cursor_size, cursor_size);
    float c = cursor_size / 2.0f + 0.5f;
    // The dark, wider layer goes first so that the light layer lies on top of it.
    paint_reticle(art, c, 1.1f, rgb(8, 20, 18));
    paint_reticle(art, c, 0.0f, rgb(200, 255, 170));
    return art;
}

// "arrow.bmp": four arrow glyphs, 2 x 2 cells. Column 0 serves vertical
// scroll bars (up, down), column 1 horizontal ones (left, right). It is an
// 8-bit image because the game keys it by the first byte of its pixels.
bool make_arrows(const std::string& dir) {
    const int cell = arrow_cell_size;
    const color rim = rgb(10, 22, 20);
    const color face = rgb(220, 250, 230);
    canvas art(2 * cell, 2 * cell);
    // Directions as (dx, dy) per cell: [column][row].
    const point directions[2][2] = {{{0, -1}, {0, 1}}, {{-1, 0}, {1, 0}}};
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            point d = directions[column][row];
            float cx = column * cell + cell / 2.0f;
            float cy = row * cell + cell / 2.0f;
            // Tip ahead, two back corners; perpendicular is (-dy, dx).
            std::vector<point> corners = {
                {cx + d.x * 3.6f, cy + d.y * 3.6f},
                {cx - d.x * 2.6f - d.y * 4.2f, cy - d.y * 2.6f + d.x * 4.2f},
                {cx - d.x * 2.6f + d.y * 4.2f, cy - d.y * 2.6f - d.x * 4.2f},
            };
            shape arrow = polygon(corners);
            paint(art, grown(arrow, 1.0f), rim);
            paint(art, arrow, face);
        }
    }
    // Every opaque pixel lies on a blend between the rim and the face. It is therefore stored as
    // one of the sixteen ramp entries between those two colours.
    return save_keyed_ramp(dir, arrow_file, art, rim, face);
}

}  // namespace

// Draws only the live creature, with no death stain, at any given centre.
void draw_chaser(canvas& art, float cx, float cy, bool violet) {
    if (violet) {
        draw_violet_chaser(art, cx, cy);
    } else {
        draw_green_chaser(art, cx, cy);
    }
}

bool save_keyed_ramp(const std::string& dir, const char* file, const canvas& art, const color& rim,
                     const color& face) {
    // Palette: 0 the key, 1..16 a ramp from the rim to the face colour.
    std::array<rgb8, 256> palette{};
    // The array is zero-initialised, so entries 17 to 255 stay black. Index 0 is the key.
    palette[0] = sprite_key;
    for (int i = 0; i <= 15; ++i)
        palette[1 + i] = to_rgb8(mix(rim, face, i / 15.0f));
    std::vector<uint8_t> pixels;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const rgba_pixel& p = art.at(x, y);
            // A pixel less than half covered, and the top-left pixel in any case, gets index 0,
            // the key.
            if (p.a < 0.5f || (x == 0 && y == 0)) {
                pixels.push_back(0);
                continue;
            }
            // Only the green channel chooses the ramp entry. For the arrows (rim green 22, face
            // green 250), a green of 136 gives t = 0.5 and 7.5 + 0.5 rounds to 8, so the index is
            // 9. t = 0 gives 1 and t = 1 gives 16.
            float t = clamp01((p.g - rim.g) / (face.g - rim.g));
            pixels.push_back(static_cast<uint8_t>(1 + static_cast<int>(t * 15.0f + 0.5f)));
        }
    }
    return write_bmp8(dir + "/" + file, art.width(), art.height(), pixels, palette);
}

bool save_sprite(const std::string& dir, const char* file, const canvas& art) {
    // flatten_keyed turns every partly covered pixel into either its own colour or the key.
    // Top-left becomes the key.
    return write_bmp24(dir + "/" + file, art.width(), art.height(), flatten_keyed(art, sprite_key));
}

bool save_opaque(const std::string& dir, const char* file, const canvas& art) {
    // Composites over black, then adds the dither that keeps gradients smooth once the game
    // truncates them to 16 bits.
    std::vector<rgb8> pixels = flatten_opaque(art, color{0.0f, 0.0f, 0.0f});
    dither_for_16_bit(pixels, art.width());
    return write_bmp24(dir + "/" + file, art.width(), art.height(), pixels);
}

bool make_sprites(const std::string& dir) {
    // Every file is attempted even after a failure: each save call runs before the `&& ok` test,
    // and the function returns false if any one failed.
    bool ok = save_sprite(dir, image_file(3), make_player_strip());
    ok = save_sprite(dir, image_file(4), make_cursor()) && ok;
    ok = save_sprite(dir, image_file(5), make_shot()) && ok;
    ok = save_sprite(dir, image_file(6), make_bonus()) && ok;
    ok = save_sprite(dir, image_file(7), make_bite_mark()) && ok;
    ok = save_sprite(dir, image_file(8), make_chaser(false)) && ok;
    ok = save_sprite(dir, image_file(9), make_chaser(true)) && ok;
    ok = save_sprite(dir, image_file(13), make_blast()) && ok;
    ok = save_sprite(dir, image_file(14), make_bomb_icon()) && ok;
    ok = save_sprite(dir, image_file(15), make_crosser()) && ok;
    ok = make_arrows(dir) && ok;
    return ok;
}

// The desktop icon: the player's drone facing up-right, resampled (bilinear,
// on premultiplied alpha so the edges stay clean) to a `size` square PNG.
bool write_icon(const std::string& path, int size) {
    const int source_size = player_frame_size;
    canvas art(source_size, source_size);
    // The drone is drawn alone at 45 degrees, facing up and to the right on screen, on a canvas of
    // one frame.
    draw_player(art, source_size / 2.0f, source_size / 2.0f, 45.0f * pi / 180.0f);
    // Reads clamp to the nearest edge pixel, so samples just outside the canvas repeat the border.
    // Colours are premultiplied, which keeps transparent pixels' colour from bleeding into the
    // edges.
    auto sample = [&](int x, int y) {
        x = x < 0 ? 0 : (x >= source_size ? source_size - 1 : x);
        y = y < 0 ? 0 : (y >= source_size ? source_size - 1 : y);
        const rgba_pixel& p = art.at(x, y);
        return rgba_pixel{p.r * p.a, p.g * p.a, p.b * p.a, p.a};
    };
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(size) * size * 4);
    // Output pixel centres map to source pixel centres. With a source twice the icon's size, step
    // is 2, and output pixel 0 samples sx = 0.5, the even mix of source pixels 0 and 1.
    const float step = static_cast<float>(source_size) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float sx = (x + 0.5f) * step - 0.5f;
            const float sy = (y + 0.5f) * step - 0.5f;
            const int x0 = static_cast<int>(floorf(sx));
            const int y0 = static_cast<int>(floorf(sy));
            const float fx = sx - x0;
            const float fy = sy - y0;
            rgba_pixel sum;
            // The four bilinear weights always add up to 1.
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const rgba_pixel corners[4] = {sample(x0, y0), sample(x0 + 1, y0), sample(x0, y0 + 1),
                                           sample(x0 + 1, y0 + 1)};
            for (int k = 0; k < 4; ++k) {
                sum.r += corners[k].r * weights[k];
                sum.g += corners[k].g * weights[k];
                sum.b += corners[k].b * weights[k];
                sum.a += corners[k].a * weights[k];
            }
            const float alpha = clamp01(sum.a);
            // Divides the premultiplied colour by the interpolated coverage to get straight alpha
            // back. Fully transparent results get colour 0 instead of a division by zero.
            const float unpremultiply = alpha > 0.0f ? 1.0f / sum.a : 0.0f;
            for (float channel :
                 {sum.r * unpremultiply, sum.g * unpremultiply, sum.b * unpremultiply, alpha}) {
                // Each channel is rounded to 0..255 and written in the order red, green, blue,
                // alpha.
                pixels.push_back(static_cast<uint8_t>(lroundf(clamp01(channel) * 255.0f)));
            }
        }
    }
    return write_png_rgba(path, size, size, pixels);
}
