// A stamp draws the pixels SDL's keyed blit of its RLE-accelerated sprite
// draws, wherever the sprite lands, clipped or not; and it refuses whatever
// it cannot copy the same way.
#include "gfx/sprite_stamp.h"

#include <gtest/gtest.h>

#include <vector>

#include "sdl_fixture.h"

namespace {

// Fixture that builds a keyed 16-bit sprite strip in the display format and checks it against the
// video surface; TearDown releases the stamp whatever the test did with it.
class sprite_stamp_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        screen_ = SDL_GetVideoSurface();
        // A 6 x 5 strip of two 3 x 5 frames: a ring of colours around keyed
        // holes, keyed by its top-left pixel like the catalogue's sprites.
        SDL_Surface* raw = make_surface(6, 5, 16);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                Uint16 v = static_cast<Uint16>(0x1000 + x * 0x111 + y * 0x2345);
                // Every third diagonal takes the key value, so both frames have holes in each row:
                // (0,0) and (3,0) are keyed, making each frame's top-left pixel transparent.
                if ((x + y) % 3 == 0)
                    v = 0x0841;
                reinterpret_cast<Uint16*>(static_cast<Uint8*>(raw->pixels) + y * raw->pitch)[x] = v;
            }
        }
        // The key and RLE flag go on the raw strip before SDL_DisplayFormat converts it.
        SDL_SetColorKey(raw, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0x0841);
        sprite_ = SDL_DisplayFormat(raw);
        SDL_FreeSurface(raw);
        ASSERT_NE(sprite_, nullptr);
    }
    void TearDown() override {
        // This runs even when the test never made the stamp or has already released it.
        release_stamp(stamp_);
        SDL_FreeSurface(sprite_);
        // Clears any clip rectangle a test left on the video surface.
        SDL_SetClipRect(screen_, nullptr);
    }

    std::vector<Uint16> screen_pixels() {
        std::vector<Uint16> out;
        for (int y = 0; y < screen_->h; ++y) {
            const Uint16* row = reinterpret_cast<const Uint16*>(
                static_cast<const Uint8*>(screen_->pixels) + y * screen_->pitch);
            out.insert(out.end(), row, row + screen_->w);
        }
        return out;
    }
    // Both the SDL blit and the stamp start from this same fill, so any pixel the two write
    // differently shows in the comparison.
    void clear_screen() { SDL_FillRect(screen_, nullptr, 0x7777); }

    SDL_Surface* screen_ = nullptr;
    SDL_Surface* sprite_ = nullptr;
    sprite_stamp stamp_;
};

TEST_F(sprite_stamp_test, draws_what_the_sdl_blit_draws) {
    ASSERT_EQ(make_stamp(stamp_, sprite_), 1);
    // Places inside, across every edge and corner, and wholly outside; with
    // the whole screen and with a clip rectangle.
    const int places[][2] = {{100, 100}, {0, 0},    {-1, -2},  {-2, 200}, {638, 477},
                             {639, 479}, {640, 10}, {10, 480}, {-3, -5},  {300, -4},
                             {49, 39},   {52, 42},  {118, 88}, {121, 91}, {-200, -300}};
    // The second clip spans x 50..119 and y 40..89, so places such as (49,39) and (118,88)
    // straddle its corners.
    const SDL_Rect clips[] = {{0, 0, 640, 480}, {50, 40, 70, 50}};
    for (const SDL_Rect& clip_rect : clips) {
        SDL_Rect clip = clip_rect;
        for (const auto& place : places) {
            for (int frame = 0; frame < 2; ++frame) {
                // Frame n is the 3-wide column starting at x = 3n, so frame 1 covers x 3..5.
                const SDL_Rect from = {static_cast<Sint16>(3 * frame), 0, 3, 5};
                SDL_SetClipRect(screen_, &clip);
                clear_screen();
                // SDL_BlitSurface writes the clipped result back into its rectangles, so copies
                // are passed and from stays whole for the stamp.
                SDL_Rect part = from;
                SDL_Rect to = {static_cast<Sint16>(place[0]), static_cast<Sint16>(place[1]), 0, 0};
                SDL_BlitSurface(sprite_, &part, screen_, &to);
                const std::vector<Uint16> by_sdl = screen_pixels();
                clear_screen();
                // The stamp gets the uncut source rectangle and the plain place, so it must apply
                // the screen's clip rectangle itself.
                ASSERT_EQ(draw_stamp(stamp_, screen_, from, place[0], place[1]), 1);
                EXPECT_TRUE(screen_pixels() == by_sdl) << "at " << place[0] << ", " << place[1]
                                                       << " frame " << frame << " clip " << clip.x;
            }
        }
    }
}

TEST_F(sprite_stamp_test, refuses_what_it_cannot_copy_alike) {
    SDL_Surface* big = make_surface(9, 8, 16);
    SDL_SetColorKey(big, SDL_SRCCOLORKEY, 0);
    SDL_Surface* unkeyed = make_surface(4, 4, 16);
    SDL_Surface* deep = make_surface(4, 4, 32);
    SDL_SetColorKey(deep, SDL_SRCCOLORKEY, 0);
    // After each refusal the stamp holds no surface.
    for (SDL_Surface* s : {big, unkeyed, deep, static_cast<SDL_Surface*>(nullptr)}) {
        EXPECT_EQ(make_stamp(stamp_, s), 0);
        EXPECT_EQ(stamp_.surface, nullptr);
    }
    const SDL_Rect from = {0, 0, 3, 5};
    ASSERT_EQ(make_stamp(stamp_, sprite_), 1);
    EXPECT_EQ(draw_stamp(stamp_, deep, from, 0, 0), 0);  // another pixel format
    // Changing the sprite's key after make_stamp makes drawing refuse, so the key is checked at
    // draw time.
    SDL_SetColorKey(sprite_, SDL_SRCCOLORKEY, 0x1234);   // a changed key
    EXPECT_EQ(draw_stamp(stamp_, screen_, from, 0, 0), 0);
    for (SDL_Surface* s : {big, unkeyed, deep})
        SDL_FreeSurface(s);
}

TEST_F(sprite_stamp_test, keeps_its_surface_until_released) {
    ASSERT_EQ(make_stamp(stamp_, sprite_), 1);
    // Count 2: the fixture's reference plus the one make_stamp takes.
    EXPECT_EQ(sprite_->refcount, 2);
    release_stamp(stamp_);
    EXPECT_EQ(sprite_->refcount, 1);
    EXPECT_EQ(stamp_.surface, nullptr);
}

}  // namespace
