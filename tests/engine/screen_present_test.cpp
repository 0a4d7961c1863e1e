// The screen reaches the window only when its picture changed: a menu left
// alone must not send the same picture to the display 60 times a second, and
// a changed pixel anywhere, or a forced flip, must still get through.
#include <gtest/gtest.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/screen_present.h"
#include "sdl_fixture.h"

namespace {

class screen_present_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        forget_presented_screen();
    }
};

void set_pixel(int x, int y, Uint16 value) {
    static_cast<Uint16*>(engine_ctx().screen->pixels)[y * engine_ctx().screen->pitch / 2 + x] =
        value;
}

TEST_F(screen_present_test, flips_only_a_changed_picture_or_when_forced) {
    ASSERT_NE(engine_ctx().screen, nullptr);
    // The first picture always goes out; the same one again does not.
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 1);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 0);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 0);
    // One pixel in the last row's last column is a change.
    set_pixel(639, 479, 0xFFFF);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 1);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 0);
    // Back to the picture before: a change again.
    set_pixel(639, 479, 0);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 1);
    // Forced, the same picture goes out, and stays the one compared with.
    EXPECT_EQ(present_screen(engine_ctx().screen, true), 1);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 0);
    // Forgotten, the next one flips.
    forget_presented_screen();
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 1);
    EXPECT_EQ(present_screen(nullptr, true), 0);
}

TEST_F(screen_present_test, another_surface_of_the_same_size_is_not_taken_for_the_screen) {
    SDL_Surface* other = make_surface(640, 480, 16);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 1);
    EXPECT_EQ(present_screen(other, false), 1);
    EXPECT_EQ(present_screen(engine_ctx().screen, false), 1);
    SDL_FreeSurface(other);
}

}  // namespace
