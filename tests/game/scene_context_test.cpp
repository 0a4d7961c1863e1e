// The game's rules take the picture, the catalogue and the sound switch from
// their scene's engine context, never from the context current when they run.
#include <gtest/gtest.h>

#include "engine/current_context.h"
#include "game_fixture.h"

namespace {

// Makes an empty context current for its lifetime (no screen, no catalogue,
// sound off, the SDL seam), and the fixture's own current again afterwards.
class other_context_current {
public:
    other_context_current() : own_(current_context()) { set_current_context(&other_); }
    ~other_context_current() { set_current_context(own_); }
    other_context_current(const other_context_current&) = delete;
    other_context_current& operator=(const other_context_current&) = delete;

private:
    engine_context* own_;
    engine_context other_;
};

}  // namespace

TEST_F(game_test, a_new_game_takes_its_figure_and_middle_from_its_scene) {
    engine_context* own = game.context;
    ASSERT_EQ(own, current_context());
    {
        other_context_current other;
        game.reset_game(nullptr);
    }
    ASSERT_NE(own->images[img_player], nullptr);
    EXPECT_EQ(player.strip, own->images[img_player]);
    EXPECT_EQ(player.x, own->screen->w / 2.0f);
    EXPECT_EQ(player.y, own->screen->h / 2.0f);
}

TEST_F(game_test, a_bomb_sounds_by_its_scenes_switch_and_shows_its_blast) {
    engine_context* own = game.context;
    set_clock(5000);
    {
        other_context_current other;
        drop_bomb(game, 100, 100);
    }
    EXPECT_EQ(plays_of(snd_bomb, 3), 1) << "the scene's sound is on, the other context's off";
    int blasts = 0;
    for (const entity* e = game.ring ? game.ring->next : nullptr; e;
         e = e == game.ring ? nullptr : e->next)
        blasts += e->strip == own->images[img_blast] && e->strip != nullptr;
    EXPECT_EQ(blasts, 1);
}
