// A tiny painting library for the forge: a float RGBA canvas, anti-aliased
// shapes described by signed distance, value noise, coverage masks for text,
// and the conversion to the 8-bit pixels that the image files store.
#pragma once

#include <stdint.h>

#include <functional>
#include <vector>

struct color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// A colour from 0..255 components.
color rgb(int r, int g, int b);
// Linear blend: t = 0 gives a, t = 1 gives b.
color mix(const color& a, const color& b, float t);
// Every component multiplied by k.
color scale(const color& c, float k);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

struct rgba_pixel {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Pixels with straight (not premultiplied) alpha. A sprite starts fully
// transparent; a background starts opaque in one colour.
class canvas {
public:
    canvas(int width, int height);
    canvas(int width, int height, const color& fill);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    rgba_pixel& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const rgba_pixel& at(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * width_ + x];
    }

    // Lays `c` with opacity `alpha` over the pixel; points outside are skipped.
    void blend(int x, int y, const color& c, float alpha);

private:
    int width_;
    int height_;
    std::vector<rgba_pixel> pixels_;
};

// A shape: its signed distance in pixels (negative inside) and a box that
// holds every point where it can paint, so painting skips the rest.
struct shape {
    std::function<float(float x, float y)> distance;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

struct point {
    float x = 0.0f;
    float y = 0.0f;
};

shape disc(float cx, float cy, float r);
// An ellipse turned by `angle` radians (the distance is a close estimate).
shape ellipse(float cx, float cy, float rx, float ry, float angle);
// A line segment with round ends of radius r.
shape capsule(float x0, float y0, float x1, float y1, float r);
shape ring(float cx, float cy, float r, float thickness);
shape rounded_box(float cx, float cy, float half_w, float half_h, float radius, float angle);
shape polygon(const std::vector<point>& corners);
// A disc whose rim wobbles: the radius varies with the angle by a few random
// harmonics of relative size `wobble` (seeded, so the same every run).
shape blob(float cx, float cy, float r, float wobble, uint32_t seed);

// Grows (positive) or shrinks a shape by `amount` pixels: outlines and halos.
shape grown(const shape& s, float amount);
shape united(const shape& a, const shape& b);
shape intersected(const shape& a, const shape& b);
shape subtracted(const shape& a, const shape& b);
// A union whose seam is rounded over about `k` pixels, for organic outlines.
shape smooth_united(const shape& a, const shape& b, float k);
// A shape from any distance function and the box it paints in.
shape custom_shape(std::function<float(float x, float y)> distance, float x0, float y0, float x1,
                   float y1);

using color_fn = std::function<color(float x, float y)>;

// Paints the shape with edge anti-aliasing (coverage from the distance).
void paint(canvas& target, const shape& s, const color& c, float opacity = 1.0f);
void paint(canvas& target, const shape& s, const color_fn& shade, float opacity = 1.0f);

// Smooth value noise in 0..1 with lattice spacing 1; fixed per seed.
float value_noise(float x, float y, uint32_t seed);
// Several octaves of value noise summed and rescaled to 0..1.
float fractal_noise(float x, float y, int octaves, uint32_t seed);

// Per-pixel coverage (0..1) of text or other stencils.
struct coverage_mask {
    int width = 0;
    int height = 0;
    std::vector<float> value;

    float at(int x, int y) const;
};

coverage_mask blurred(const coverage_mask& mask, int radius);
// Lays `shade` over the target through the mask placed at (x, y).
void paint_mask(canvas& target, const coverage_mask& mask, int x, int y, const color_fn& shade,
                float opacity = 1.0f);

// Draws `source` over `target` with its top-left at (x, y).
void draw_canvas(canvas& target, const canvas& source, int x, int y);
canvas mirrored(const canvas& source);

struct rgb8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};
bool operator==(const rgb8& a, const rgb8& b);

rgb8 to_rgb8(const color& c);

// All pixels composited over `background`, row by row from the top.
std::vector<rgb8> flatten_opaque(const canvas& source, const color& background);

// Adds an ordered dither below the precision of a 16-bit screen (5 bits of
// red and blue, 6 of green). The game truncates every image to that format,
// which turns smooth gradients into bands; with the dither they stay smooth.
void dither_for_16_bit(std::vector<rgb8>& pixels, int width);

// For colour-keyed sprites: a pixel at least half covered keeps its own
// colour, anything less becomes the key. Partly covered pixels thus never mix
// with the key colour (no fringes), and an opaque colour that a 15- or 16-bit
// screen would store like the key is moved off it. The top-left pixel is
// always the key, because the game takes the key from there.
std::vector<rgb8> flatten_keyed(const canvas& source, const rgb8& key);
