// The engine's state lives in the current context: every case starts on a
// fresh one, the drawing state follows it, a scene keeps the one it was made
// in, and the engine refuses to run without one.
#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/scene.h"
#include "gfx/gfx_context.h"

namespace {

SDL_Surface* const marker = reinterpret_cast<SDL_Surface*>(0x10);

// What a case finds of the engine's state and then leaves behind, different
// from the defaults; the cases below run it, in either order.
void expect_defaults_then_change() {
    engine_context& c = engine_ctx();
    EXPECT_EQ(c.screen, nullptr);
    EXPECT_EQ(c.audio_ok, 0);
    EXPECT_EQ(c.current_event.type, 0);
    EXPECT_EQ(c.images[img_player], nullptr);
    EXPECT_EQ(c.window.requested_scale, 1);
    EXPECT_EQ(c.seam, &c.default_seam);
    EXPECT_EQ(c.pause_key_now, SDLK_p);
    EXPECT_EQ(gfx_ctx().font.height, 0);
    EXPECT_EQ(gfx_ctx().text_input_flips, 0u);
    c.screen = marker;
    c.audio_ok = 1;
    c.current_event.type = SDL_KEYDOWN;
    c.images[img_player] = marker;
    c.window.requested_scale = 3;
    c.pause_key_now = SDLK_q;
    gfx_ctx().font.height = 12;
    gfx_ctx().text_input_flips = 7;
    // Nothing frees these at the end of the case: no fixture here frees the
    // catalogue or the screen, and the pointers are not real surfaces.
}

}  // namespace

// Two cases alike: whichever runs second fails if the first one's changes
// outlived it.
TEST(engine_context_test, a_case_starts_on_a_fresh_context) {
    expect_defaults_then_change();
}
TEST(engine_context_test, another_case_starts_on_a_fresh_context_too) {
    expect_defaults_then_change();
}

TEST(engine_context_test, the_drawing_state_follows_the_current_context) {
    engine_context* outer = current_context();
    engine_context other;
    set_current_context(&other);
    EXPECT_EQ(&gfx_ctx(), &other.gfx);
    EXPECT_EQ(&engine_ctx(), &other);
    set_current_context(outer);
    EXPECT_EQ(&gfx_ctx(), &outer->gfx);
}

TEST(engine_context_test, a_scene_keeps_the_context_it_was_made_in) {
    engine_context* outer = current_context();
    engine_context other;
    other.audio_ok = 0;
    scene made_outside;
    set_current_context(&other);
    scene made_inside;
    EXPECT_EQ(made_outside.context, outer);
    EXPECT_EQ(made_inside.context, &other);
    set_current_context(outer);
    EXPECT_EQ(made_inside.context, &other) << "it stays with its own";
}

TEST(engine_context_death_test, the_engine_without_a_context_stops_with_a_message) {
    EXPECT_DEATH(
        {
            set_current_context(nullptr);
            engine_ctx();
        },
        "the engine was used before its context was made");
    EXPECT_DEATH(
        {
            set_current_gfx_context(nullptr);
            gfx_ctx();
        },
        "drawing was used before its context was made");
}
