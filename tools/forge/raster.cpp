/*
 * Draws the forge's images from signed distance shapes: a shape is a function that is negative
 * inside, zero on the outline and positive outside, together with a bounding box, and the
 * combinators wrap the functions of other shapes. paint samples a shape at each pixel centre
 * inside its box and blends the covered colour into a canvas of float RGBA pixels. Noise, blurred
 * coverage masks and canvas copies go through the same blend. The flatten functions turn a
 * finished canvas into 8-bit RGB, either over a background or with a colour key, and
 * dither_for_16_bit prepares such pixels for a 16-bit format.
 */
#include "raster.h"

#include <math.h>

#include <algorithm>

#include "forge_math.h"
#include "prng.h"

color rgb(int r, int g, int b) {
    return color{r / 255.0f, g / 255.0f, b / 255.0f};
}

color mix(const color& a, const color& b, float t) {
    return color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

color scale(const color& c, float k) {
    return color{c.r * k, c.g * k, c.b * k};
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    // This is a Hermite ramp: 0 at or below edge0, 1 at or above edge1, and 0.5 halfway, with zero
    // slope at both ends.
    return t * t * (3.0f - 2.0f * t);
}

canvas::canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

canvas::canvas(int width, int height, const color& fill) : canvas(width, height) {
    for (rgba_pixel& p : pixels_)
        p = rgba_pixel{fill.r, fill.g, fill.b, 1.0f};
}

void canvas::blend(int x, int y, const color& c, float alpha) {
    // Returning on alpha <= 0 also keeps `out` above zero, so the divisions below never meet a
    // fully transparent result.
    if (!inside(x, y) || alpha <= 0.0f)
        return;
    alpha = std::min(alpha, 1.0f);
    rgba_pixel& p = at(x, y);
    // This is a non-premultiplied "over". Alpha 0.5 on opaque white gives below 0.5, out 1 and the
    // average of the two colours. On a fully transparent pixel below is 0, so the result is c
    // itself with alpha 0.5.
    float below = p.a * (1.0f - alpha);
    float out = alpha + below;
    p.r = (c.r * alpha + p.r * below) / out;
    p.g = (c.g * alpha + p.g * below) / out;
    p.b = (c.b * alpha + p.b * below) / out;
    p.a = out;
}

namespace {

float length(float x, float y) {
    return sqrtf(x * x + y * y);
}

shape make_shape(std::function<float(float, float)> d, float x0, float y0, float x1, float y1) {
    shape s;
    s.distance = std::move(d);
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    return s;
}

}  // namespace

shape disc(float cx, float cy, float r) {
    return make_shape([=](float x, float y) { return length(x - cx, y - cy) - r; }, cx - r, cy - r,
                      cx + r, cy + r);
}

shape ellipse(float cx, float cy, float rx, float ry, float angle) {
    float c = forge_cos(angle);
    float s = forge_sin(angle);
    // The box uses the larger radius in both directions, so it holds the ellipse at any angle.
    float reach = std::max(rx, ry);
    return make_shape(
        [=](float x, float y) {
            float dx = x - cx;
            float dy = y - cy;
            float u = (dx * c + dy * s) / rx;
            float v = (-dx * s + dy * c) / ry;
            // u and v are the point in the ellipse's own frame divided by the radii, so k0 is 1 on
            // the rim; dividing k0 * (k0 - 1) by k1 scales that to an approximate distance in
            // pixels.
            float k0 = length(u, v);
            float k1 = length(u / rx, v / ry);
            // At the exact centre k1 is 0, so the depth is given as the smaller radius.
            if (k1 <= 0.0f)
                return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
        },
        cx - reach, cy - reach, cx + reach, cy + reach);
}

shape capsule(float x0, float y0, float x1, float y1, float r) {
    float ex = x1 - x0;
    float ey = y1 - y0;
    float ee = ex * ex + ey * ey;
    return make_shape(
        [=](float x, float y) {
            float wx = x - x0;
            float wy = y - y0;
            // t is where the nearest point lies along the segment, held to [0, 1] so that the ends
            // come out round; a zero-length segment gives a disc at (x0, y0).
            float t = ee > 0.0f ? clamp01((wx * ex + wy * ey) / ee) : 0.0f;
            return length(wx - ex * t, wy - ey * t) - r;
        },
        std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r);
}

shape ring(float cx, float cy, float r, float thickness) {
    float half = thickness * 0.5f;
    return make_shape([=](float x, float y) { return fabsf(length(x - cx, y - cy) - r) - half; },
                      cx - r - half, cy - r - half, cx + r + half, cy + r + half);
}

shape rounded_box(float cx, float cy, float half_w, float half_h, float radius, float angle) {
    float c = forge_cos(angle);
    float s = forge_sin(angle);
    float reach = length(half_w, half_h);
    return make_shape(
        [=](float x, float y) {
            float dx = x - cx;
            float dy = y - cy;
            // The point is folded into one quadrant of the box's frame and the box is shrunk by
            // radius. The distance to that inner box minus radius rounds the corners. Inside, the
            // larger of u and v is the negative depth.
            float u = fabsf(dx * c + dy * s) - (half_w - radius);
            float v = fabsf(-dx * s + dy * c) - (half_h - radius);
            float outside = length(std::max(u, 0.0f), std::max(v, 0.0f));
            return outside + std::min(std::max(u, v), 0.0f) - radius;
        },
        cx - reach, cy - reach, cx + reach, cy + reach);
}

shape polygon(const std::vector<point>& corners) {
    // An empty list gives a box at the origin. Fewer than three corners give a distance of 1e9,
    // which paint never covers.
    float x0 = corners.empty() ? 0.0f : corners[0].x;
    float x1 = x0;
    float y0 = corners.empty() ? 0.0f : corners[0].y;
    float y1 = y0;
    for (const point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return make_shape(
        [corners](float x, float y) {
            size_t n = corners.size();
            if (n < 3)
                return 1e9f;
            float best = 1e30f;
            float sign = 1.0f;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                float ex = corners[j].x - corners[i].x;
                float ey = corners[j].y - corners[i].y;
                float wx = x - corners[i].x;
                float wy = y - corners[i].y;
                float ee = ex * ex + ey * ey;
                float t = ee > 0.0f ? clamp01((wx * ex + wy * ey) / ee) : 0.0f;
                float bx = wx - ex * t;
                float by = wy - ey * t;
                // best holds the smallest squared distance to any edge, and the square root is
                // taken once at the end.
                best = std::min(best, bx * bx + by * by);
                bool c1 = y >= corners[i].y;
                bool c2 = y < corners[j].y;
                bool c3 = ex * wy > ey * wx;
                // Each edge that crosses the horizontal line through y, with the point on the
                // matching side, flips the sign. This is an even-odd test: an odd count leaves the
                // distance negative, that is, inside.
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                    sign = -sign;
            }
            return sign * sqrtf(best);
        },
        x0, y0, x1, y1);
}

shape blob(float cx, float cy, float r, float wobble, uint32_t seed) {
    random_stream random(seed);
    float amplitude[4];
    float phase[4];
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
        // Lobes 2 to 5 run round the rim, each higher one weaker. The amplitudes are rescaled
        // below to sum to wobble, so the rim stays within r * (1 +- wobble), inside the box with a
        // pixel to spare. The same seed always gives the same outline.
        amplitude[k] = random.range(0.3f, 1.0f) / (k + 1);
        phase[k] = random.range(0.0f, 6.2831853f);
        total += amplitude[k];
    }
    for (float& a : amplitude)
        a *= wobble / total;
    float reach = r * (1.0f + wobble) + 1.0f;
    return make_shape(
        [=](float x, float y) {
            float dx = x - cx;
            float dy = y - cy;
            float angle = forge_atan2(dy, dx);
            float rim = 1.0f;
            for (int k = 0; k < 4; ++k)
                rim += amplitude[k] * forge_sin((k + 2) * angle + phase[k]);
            // Scaling keeps the distance close to a true distance near the rim.
            return length(dx, dy) - r * rim;
        },
        cx - reach, cy - reach, cx + reach, cy + reach);
}

shape grown(const shape& s, float amount) {
    auto d = s.distance;
    float reach = std::max(amount, 0.0f);
    // A negative amount shrinks the shape, and the box is then left as it was because the shape
    // only gets smaller.
    return make_shape([d, amount](float x, float y) { return d(x, y) - amount; }, s.x0 - reach,
                      s.y0 - reach, s.x1 + reach, s.y1 + reach);
}

namespace {

enum class combination { unite, intersect, subtract };

shape combined(const shape& a, const shape& b, combination how) {
    auto da = a.distance;
    auto db = b.distance;
    auto distance = [da, db, how](float x, float y) {
        switch (how) {
            case combination::unite:
                return std::min(da(x, y), db(x, y));
            case combination::intersect:
                return std::max(da(x, y), db(x, y));
            case combination::subtract:
            default:
                // Negating b's distance turns its inside into outside, so what remains is inside a
                // and outside b.
                return std::max(da(x, y), -db(x, y));
        }
    };
    switch (how) {
        case combination::unite:
            return make_shape(distance, std::min(a.x0, b.x0), std::min(a.y0, b.y0),
                              std::max(a.x1, b.x1), std::max(a.y1, b.y1));
        case combination::intersect:
            return make_shape(distance, std::max(a.x0, b.x0), std::max(a.y0, b.y0),
                              std::min(a.x1, b.x1), std::min(a.y1, b.y1));
        case combination::subtract:
        default:
            // The result never reaches beyond a, so a's box is enough.
            return make_shape(distance, a.x0, a.y0, a.x1, a.y1);
    }
}

}  // namespace

shape united(const shape& a, const shape& b) {
    return combined(a, b, combination::unite);
}

shape intersected(const shape& a, const shape& b) {
    return combined(a, b, combination::intersect);
}

shape subtracted(const shape& a, const shape& b) {
    return combined(a, b, combination::subtract);
}

shape smooth_united(const shape& a, const shape& b, float k) {
    auto da = a.distance;
    auto db = b.distance;
    return make_shape(
        [da, db, k](float x, float y) {
            float d1 = da(x, y);
            float d2 = db(x, y);
            // This is a smooth minimum. Where d1 and d2 differ by k or more, h is 0 or 1 and the
            // plain minimum comes out. Where they are equal, h is 0.5 and the seam is pulled
            // outward: d1 = d2 = 0 gives -k/4. The box grows by k to hold that bulge.
            float h = clamp01(0.5f + 0.5f * (d2 - d1) / k);
            return d2 + (d1 - d2) * h - k * h * (1.0f - h);
        },
        std::min(a.x0, b.x0) - k, std::min(a.y0, b.y0) - k, std::max(a.x1, b.x1) + k,
        std::max(a.y1, b.y1) + k);
}

shape custom_shape(std::function<float(float x, float y)> distance, float x0, float y0, float x1,
                   float y1) {
    return make_shape(std::move(distance), x0, y0, x1, y1);
}

void paint(canvas& target, const shape& s, const color& c, float opacity) {
    paint(
        target, s, [c](float, float) { return c; }, opacity);
}

void paint(canvas& target, const shape& s, const color_fn& shade, float opacity) {
    // The box is widened by one pixel for the soft edge and clipped to the canvas.
    int x0 = std::max(0, static_cast<int>(floorf(s.x0)) - 1);
    int y0 = std::max(0, static_cast<int>(floorf(s.y0)) - 1);
    int x1 = std::min(target.width() - 1, static_cast<int>(ceilf(s.x1)) + 1);
    int y1 = std::min(target.height() - 1, static_cast<int>(ceilf(s.y1)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            // This gives a one-pixel linear edge: a distance of -0.5 or less is full coverage, 0
            // is half, and 0.5 or more is none.
            float coverage = clamp01(0.5f - s.distance(px, py));
            if (coverage > 0.0f)
                target.blend(x, y, shade(px, py), coverage * opacity);
        }
    }
}

float value_noise(float x, float y, uint32_t seed) {
    // floorf rather than a cast, so negative coordinates fall into the cell to their left: -0.25
    // lies in cell -1 at 0.75.
    float fx = floorf(x);
    float fy = floorf(y);
    int32_t ix = static_cast<int32_t>(fx);
    int32_t iy = static_cast<int32_t>(fy);
    float tx = x - fx;
    float ty = y - fy;
    // Quintic fade: no visible creases at the lattice lines.
    tx = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    ty = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    auto corner = [seed](int32_t cx, int32_t cy) {
        // The top 24 bits of the lattice hash put every corner value in [0, 1), and the blend of
        // four corners stays in that range too.
        return static_cast<float>(hash_point(cx, cy, seed) >> 8) / 16777216.0f;
    };
    float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

float fractal_noise(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.0f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has twice the frequency and half the weight of the one before, with its own
        // seed. Dividing by the summed weight (1.75 for three octaves) keeps the result in [0, 1).
        sum += amplitude * value_noise(x * frequency, y * frequency, seed + 101u * i);
        weight += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / weight;
}

float coverage_mask::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0.0f;
    return value[static_cast<size_t>(y) * width + x];
}

coverage_mask blurred(const coverage_mask& mask, int radius) {
    coverage_mask out = mask;
    if (radius <= 0)
        return out;
    std::vector<float> line;
    // Three box passes each way come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < out.height; ++y) {
            // Each row, and below each column, is copied into line first, so every output is
            // averaged from the values before this pass rather than from neighbours already
            // blurred.
            line.assign(out.value.begin() + static_cast<size_t>(y) * out.width,
                        out.value.begin() + static_cast<size_t>(y + 1) * out.width);
            for (int x = 0; x < out.width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    int xi = x + k;
                    if (xi >= 0 && xi < out.width)
                        sum += line[xi];
                }
                // Samples past the edge are skipped but the divisor stays 2 * radius + 1, so the
                // mask fades toward its borders as if zeros lay beyond them.
                out.value[static_cast<size_t>(y) * out.width + x] = sum / (2 * radius + 1);
            }
        }
        for (int x = 0; x < out.width; ++x) {
            line.resize(out.height);
            for (int y = 0; y < out.height; ++y)
                line[y] = out.at(x, y);
            for (int y = 0; y < out.height; ++y) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    int yi = y + k;
                    if (yi >= 0 && yi < out.height)
                        sum += line[yi];
                }
                out.value[static_cast<size_t>(y) * out.width + x] = sum / (2 * radius + 1);
            }
        }
    }
    return out;
}

void paint_mask(canvas& target, const coverage_mask& mask, int x, int y, const color_fn& shade,
                float opacity) {
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < mask.width; ++mx) {
            float coverage = mask.at(mx, my);
            if (coverage <= 0.0f)
                continue;
            int tx = x + mx;
            int ty = y + my;
            // The mask's top-left corner sits at (x, y). shade is asked for its colour at the
            // canvas pixel centre, and blend drops any pixel that falls outside the target.
            target.blend(tx, ty, shade(tx + 0.5f, ty + 0.5f), coverage * opacity);
        }
    }
}

void draw_canvas(canvas& target, const canvas& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy) {
        for (int sx = 0; sx < source.width(); ++sx) {
            const rgba_pixel& p = source.at(sx, sy);
            // Composites source over target using source's own alpha, so fully transparent source
            // pixels leave target unchanged.
            target.blend(x + sx, y + sy, color{p.r, p.g, p.b}, p.a);
        }
    }
}

canvas mirrored(const canvas& source) {
    canvas out(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            out.at(source.width() - 1 - x, y) = source.at(x, y);
        }
    }
    return out;
}

bool operator==(const rgb8& a, const rgb8& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

rgb8 to_rgb8(const color& c) {
    // Clamps, then rounds to nearest: 0.5 becomes 128 and 1.2 becomes 255.
    auto byte = [](float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); };
    return rgb8{byte(c.r), byte(c.g), byte(c.b)};
}

std::vector<rgb8> flatten_opaque(const canvas& source, const color& background) {
    std::vector<rgb8> out;
    out.reserve(static_cast<size_t>(source.width()) * source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const rgba_pixel& p = source.at(x, y);
            // Translucent pixels are mixed with background by their alpha, so the output needs no
            // alpha channel.
            out.push_back(to_rgb8(mix(background, color{p.r, p.g, p.b}, clamp01(p.a))));
        }
    }
    return out;
}

void dither_for_16_bit(std::vector<rgb8>& pixels, int width) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (size_t i = 0; i < pixels.size(); ++i) {
        // This is a 4x4 ordered dither, and pixels must be row-major at `width`. Thresholds 0..15
        // lift a component by just under one step of the coarser format: 8 for red and blue, 4 for
        // green. Threshold 15 takes a red of 100 to 107.
        int threshold = bayer[(i / width) % 4][(i % width) % 4];
        auto lift = [threshold](uint8_t v, int step) {
            return static_cast<uint8_t>(std::min(255, v + threshold * step / 16));
        };
        pixels[i].r = lift(pixels[i].r, 8);
        pixels[i].g = lift(pixels[i].g, 4);
        pixels[i].b = lift(pixels[i].b, 8);
    }
}

std::vector<rgb8> flatten_keyed(const canvas& source, const rgb8& key) {
    std::vector<rgb8> out;
    out.reserve(static_cast<size_t>(source.width()) * source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const rgba_pixel& p = source.at(x, y);
            // Pixels below half alpha become the key, and so does the top-left pixel whatever it
            // holds.
            if (p.a < 0.5f || (x == 0 && y == 0)) {
                out.push_back(key);
                continue;
            }
            rgb8 c = to_rgb8(color{p.r, p.g, p.b});
            // Five bits a component is what the coarsest screen format keeps;
            // equal there means equal to the key after conversion.
            if ((c.r >> 3) == (key.r >> 3) && (c.g >> 3) == (key.g >> 3) &&
                (c.b >> 3) == (key.b >> 3)) {
                // Moving green by 8 changes its top five bits by exactly one, so the pixel no
                // longer matches the key; the direction chosen keeps green within 0..255.
                c.g = c.g >= 128 ? static_cast<uint8_t>(c.g - 8) : static_cast<uint8_t>(c.g + 8);
            }
            out.push_back(c);
        }
    }
    return out;
}
