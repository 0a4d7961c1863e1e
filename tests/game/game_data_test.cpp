// A game in progress on the forged data: the real sprites, font and
// playfield through the real frame, saved as "game_in_progress.bmp" in the
// test's scratch folder for a look.
#include <SDL.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "fake_platform.h"
#include "game/chaser.h"
#include "game/game_scene.h"
#include "game/player.h"
#include "gfx/font.h"
#include "sdl_fixture.h"

namespace {

class game_data_test : public forged_data_test {
protected:
    void SetUp() override {
        forged_data_test::SetUp();
        fake.clock = 1000;
    }
    void TearDown() override {
        game.clear();
        forged_data_test::TearDown();
    }

    // The live chaser nearest to the player, or null.
    const entity* nearest_chaser() const {
        const entity* best = nullptr;
        float best_d = 0;
        if (!game.ring)
            return nullptr;
        entity* e = game.ring->next;
        for (;;) {
            if (dynamic_cast<chaser*>(e) && e->alive && e->x > 0 && e->x < 640 && e->y > 0 &&
                e->y < 480) {
                const float d = hypotf(e->x - player.x, e->y - player.y);
                if (!best || d < best_d) {
                    best = e;
                    best_d = d;
                }
            }
            if (e == game.ring)
                return best;
            e = e->next;
        }
    }

    fake_platform fake;
    game_scene game;
    player_entity& player = game.player;
};

TEST_F(game_data_test, a_game_in_progress_shows_its_player_enemies_shots_and_hud) {
    game.reset_game(nullptr);
    game.score = 1600;  // seventeen chasers and a crosser on the way
    const uint32_t background = read_pixel(engine_ctx().images[img_playfield], 5, 470);
    // The game's own numbers (the C library's sequence): chasers from every
    // side.
    game.random.seed(2002);
    game.start_frame_clock();
    SDL_Event none;
    memset(&none, 0, sizeof none);
    int shots_seen = 0;
    for (int frame = 0; frame < 190; ++frame) {
        // A short walk to the right, then standing and spraying.
        fake.keys[SDLK_d] = frame < 30;
        fake.keys[SDLK_w] = frame >= 10 && frame < 25;
        const entity* target = nearest_chaser();
        fake.mouse_buttons = target ? 1 : 0;
        if (target) {
            // Aimed a little ahead, so the chaser walks into the cloud.
            const float d = hypotf(player.x - target->x, player.y - target->y);
            fake.mouse_x = static_cast<int>(target->x + (player.x - target->x) * 30 / d);
            fake.mouse_y = static_cast<int>(target->y + (player.y - target->y) * 30 / d);
        }
        fake.clock += 20;
        game.play_frame(none);
        ASSERT_EQ(game.frame_time, 0.02f);
        for (entity* e = game.ring ? game.ring->next : nullptr; e;
             e = e == game.ring ? nullptr : e->next)
            shots_seen += e->kind == kind_moving;
    }
    const std::string path = test_scratch_dir() + "/game_in_progress.bmp";
    ASSERT_EQ(SDL_SaveBMP(engine_ctx().screen, path.c_str()), 0);
    printf("screenshot: %s\n", path.c_str());

    EXPECT_EQ(game.finished, 0);
    EXPECT_GT(shots_seen, 0);
    EXPECT_GT(game.score, 1600);
    // The figure covers the playfield around its centre.
    int covered = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const int x = static_cast<int>(player.x) + dx;
            const int y = static_cast<int>(player.y) + dy;
            covered += read_pixel(engine_ctx().screen, x, y) !=
                       read_pixel(engine_ctx().images[img_playfield], x, y);
        }
    EXPECT_GT(covered, 100);
    // The HUD: the bar's green at its left end, white score text, bomb icons.
    ASSERT_GE(player.energy, 1.0f);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 80, 12),
              SDL_MapRGB(engine_ctx().screen->format, 0, 150, 0));
    int white = 0;
    for (int y = 10; y < 10 + gfx_ctx().font.height; ++y)
        for (int x = 520; x < 640; ++x)
            white += read_pixel(engine_ctx().screen, x, y) ==
                     SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    EXPECT_GT(white, 20);
    EXPECT_NE(read_pixel(engine_ctx().screen, 20 + engine_ctx().images[img_bomb_icon]->w / 2,
                         40 + engine_ctx().images[img_bomb_icon]->h / 2),
              background);
}

}  // namespace
