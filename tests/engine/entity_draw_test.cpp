// Entities drawn to real pixels of the headless screen: the centre, integer
// halves and truncation toward zero, the camera, frame selection, and what is
// not drawn (no strip, no frame, no screen, far away).
#include <gtest/gtest.h>

#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

class entity_draw_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        // A 20 x 20 strip whose every pixel tells its own column and row;
        // blue is never 0, so no strip pixel looks like the black screen.
        strip = make_surface(20, 20, 16);
        for (int row = 0; row < 20; ++row) {
            for (int col = 0; col < 20; ++col) {
                SDL_Rect px = {static_cast<Sint16>(col), static_cast<Sint16>(row), 1, 1};
                SDL_FillRect(strip, &px, strip_color(col, row));
            }
        }
        e.owner = &s;
        e.strip = strip;
    }
    void TearDown() override { SDL_FreeSurface(strip); }

    uint32_t strip_color(int col, int row) {
        return SDL_MapRGB(strip->format, static_cast<Uint8>(col * 12), static_cast<Uint8>(row * 12),
                          200);
    }

    // How many screen pixels are not black.
    int lit_pixels() {
        int lit = 0;
        for (int y = 0; y < engine_ctx().screen->h; ++y) {
            for (int x = 0; x < engine_ctx().screen->w; ++x)
                lit += read_pixel(engine_ctx().screen, x, y) != 0;
        }
        return lit;
    }

    // The strip's pixel (col, row) stands at screen (sx, sy).
    void expect_strip_at(int col, int row, int sx, int sy) {
        EXPECT_EQ(read_pixel(engine_ctx().screen, sx, sy), strip_color(col, row))
            << "strip (" << col << ", " << row << ") at screen (" << sx << ", " << sy << ")";
    }

    fake_platform fake;
    scene s;
    entity e;
    SDL_Surface* strip = nullptr;
};

TEST_F(entity_draw_test, fractions_truncate_toward_zero) {
    // 10.7 - 10 = 0.7 -> 0; -0.7 - 10 = -10.7 -> -10: rows 10 to 19 show.
    e.x = 10.7f;
    e.y = -0.7f;
    EXPECT_EQ(e.draw(), 1);
    expect_strip_at(0, 10, 0, 0);
    expect_strip_at(19, 10, 19, 0);
    expect_strip_at(0, 19, 0, 9);
    expect_strip_at(19, 19, 19, 9);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 20, 0), 0u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 0, 10), 0u);
    EXPECT_EQ(lit_pixels(), 200);
}

TEST_F(entity_draw_test, camera_offset_is_subtracted) {
    s.camera_x = 5.0f;
    s.camera_y = -3.0f;
    e.x = 30.0f;
    e.y = 30.0f;
    e.draw();
    expect_strip_at(0, 0, 15, 23);
    expect_strip_at(19, 19, 34, 42);
    EXPECT_EQ(lit_pixels(), 400);
}

TEST_F(entity_draw_test, clipped_at_every_edge) {
    // (x, y) centres and how many of the 400 pixels stay on the 640 x 480 screen.
    struct clip_case {
        float x;
        float y;
        int lit;
    };
    const clip_case cases[] = {{-9.5f, 100.0f, 20},  // -19.5 -> -19: only column 19 shows
                               {-10.5f, 100.0f, 0},  // -20.5 -> -20: nothing
                               {639.0f, 479.0f, 121},
                               {650.0f, 100.0f, 0},
                               {100.0f, 489.0f, 20}};
    for (const clip_case& c : cases) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        e.x = c.x;
        e.y = c.y;
        e.draw();
        EXPECT_EQ(lit_pixels(), c.lit) << "centre (" << c.x << ", " << c.y << ")";
    }
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    e.x = -9.5f;
    e.y = 100.0f;
    e.draw();
    expect_strip_at(19, 0, 0, 90);
}

TEST_F(entity_draw_test, far_positions_never_wrap_back_onto_the_screen) {
    // SDL rectangles hold 16-bit positions: 65536 would come back as 0.
    const float far[][2] = {{65546.0f, 10.0f}, {10.0f, 65546.0f}, {-65526.0f, 10.0f},
                            {1e30f, 1e30f},    {-1e30f, 5.0f},    {1.0f / 0.0f, 5.0f}};
    for (const auto& p : far) {
        e.x = p[0];
        e.y = p[1];
        e.draw();
    }
    EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(entity_draw_test, frame_selects_its_slice_of_the_strip) {
    // 31 pixels wide with 3 frames: 10-pixel frames and one spare column.
    SDL_Surface* three = make_surface(31, 10, 16);
    const uint32_t colors[] = {SDL_MapRGB(three->format, 255, 0, 0),
                               SDL_MapRGB(three->format, 0, 255, 0),
                               SDL_MapRGB(three->format, 0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        SDL_Rect r = {static_cast<Sint16>(i * 10), 0, 10, 10};
        SDL_FillRect(three, &r, colors[i]);
    }
    SDL_Rect spare = {30, 0, 1, 10};
    SDL_FillRect(three, &spare, colors[0]);
    e.strip = three;
    e.frame_count = 3;
    e.frame = 1;
    e.x = 50;
    e.y = 50;
    e.draw();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 45, 45), colors[1]);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 54, 54), colors[1]);
    EXPECT_EQ(lit_pixels(), 100);
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    // Outside the strip, the spare column included, nothing is drawn.
    for (int frame : {3, 4, -1, 1 << 20}) {
        e.frame = frame;
        e.draw();
    }
    EXPECT_EQ(lit_pixels(), 0);
    SDL_FreeSurface(three);
}

TEST_F(entity_draw_test, nothing_to_draw_and_nowhere_to_draw_are_quiet) {
    e.x = 50;
    e.y = 50;
    e.strip = nullptr;  // an empty catalogue slot
    EXPECT_EQ(e.draw(), 1);
    e.strip = strip;
    for (int count : {0, -2, 21}) {  // no frames, or frames narrower than a pixel
        e.frame_count = count;
        EXPECT_EQ(e.draw(), 1);
    }
    EXPECT_EQ(lit_pixels(), 0);
    e.frame_count = 1;

    SDL_Surface* real = engine_ctx().screen;
    engine_ctx().screen = nullptr;
    EXPECT_EQ(e.draw(), 1);
    engine_ctx().screen = make_surface(0, 0, 16);
    ASSERT_NE(engine_ctx().screen, nullptr);
    EXPECT_EQ(e.draw(), 1);
    SDL_FreeSurface(engine_ctx().screen);
    engine_ctx().screen = real;
    EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(entity_draw_test, without_a_screen_shots_only_keep_their_lifetime) {
    SDL_Surface* real = engine_ctx().screen;
    engine_ctx().screen = nullptr;
    moving_entity* m = new moving_entity();
    m->owner = &s;
    m->x = -500.0f;
    m->energy = 100.0f;
    s.insert(m);
    s.frame_time = 0.01f;
    EXPECT_EQ(m->update(), 1) << "no edges to leave";
    s.input.clock += 200;
    EXPECT_EQ(m->update(), 0);
    s.draw_all();
    engine_ctx().screen = real;
}

TEST_F(entity_draw_test, a_scene_of_entities_screenshot) {
    // Depths decide who is on top: the deeper strip covers the lower one.
    SDL_Surface* plain = make_surface(40, 40, 16);
    SDL_FillRect(plain, nullptr, SDL_MapRGB(plain->format, 255, 255, 0));
    entity* under = new entity();
    under->strip = plain;
    under->x = 300;
    under->y = 200;
    under->depth = 1;
    entity* over = new entity();
    over->strip = strip;
    over->x = 315.3f;
    over->y = 215.8f;
    over->depth = 2;
    over->owner = under->owner = &s;
    s.insert(over);
    s.insert(under);
    s.draw_all();
    expect_strip_at(0, 0, 305, 205);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 304, 205),
              SDL_MapRGB(engine_ctx().screen->format, 255, 255, 0));
    s.clear();
    SDL_FreeSurface(plain);
}

}  // namespace
