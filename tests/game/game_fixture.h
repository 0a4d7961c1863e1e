// Shared set-up of the game tests: headless screen, the scripted platform with
// sound on, small test images in the game's catalogue slots, stand-in sound
// chunks, and a fresh game of its own for every test.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/entity.h"
#include "fake_platform.h"
#include "game/bonus.h"
#include "game/chaser.h"
#include "game/crosser.h"
#include "game/game_scene.h"
#include "game/player.h"
#include "sdl_fixture.h"

// Colours of the test images, in the screen's format (see column_of for the
// player's strip, whose every column has a colour of its own).
enum test_color {
    color_playfield,  // (40, 40, 40)
    color_shot,
    color_bonus_health,
    color_bonus_bomb,
    color_bite,
    color_chaser_walk,  // variant 0, frame 0
    color_chaser_mark,  // variant 0, frame 1
    color_violet_walk,  // variant 1, frame 0
    color_violet_mark,  // variant 1, frame 1
    color_blast,
    color_bomb_icon,
    color_crosser_left,
    color_crosser_right,
    color_crosser_mark,
    test_color_count
};

// Random numbers of the seam in force: a test's fake platform chooses them.
class seam_random : public game_random {
public:
    int next() override;
};

class game_test : public sdl_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen's value of a test colour.
    static uint32_t color(test_color c);
    // The player-strip column a pixel of a surface was copied from; -1 when
    // the pixel does not come from the strip.
    static int column_of(SDL_Surface* s, int x, int y);

    // Runs one game frame after moving the fake clock by `ms` and setting the
    // frame time to match; the frame's record comes from the fake (read_input).
    void frame(uint32_t ms = 20);

    // The pass's record as the engine reads it from the fake (keys, pointer,
    // buttons, gamepad, `event`), its clock the fake's: the game's rules read
    // nothing else.
    void read_input(const SDL_Event* event = nullptr);
    // Sets the fake's clock and the game's (the clock of the pass in
    // progress) to `t`, for tests that call the rules without a whole pass.
    void set_clock(uint32_t t) {
        fake.clock = t;
        game.input.clock = t;
    }
    // read_input, then the player's update.
    void update_player();

    // Entities of the ring whose kind is `kind`, in ring order.
    int count_kind(int kind) const;
    // The sound chunk a play record names, as a slot number (-1: none).
    static int slot_of(Mix_Chunk* chunk);
    // How many times sound `slot` was played on `channel`.
    int plays_of(int slot, int channel) const;

    // Enemies and bonuses as the spawners make them, inserted into the game;
    // the crosser moving at vx and facing that way.
    chaser* add_chaser(float x, float y, int variant = 0);
    crosser* add_crosser(float x, float y, float vx = -150.0f);
    bonus* add_bonus(float x, float y, int variant);

    // The fake first: the game's player reads its birth time from the seam.
    fake_platform fake;
    // Each test's own game, made and reset afresh: nothing carries over from
    // another test.
    game_scene game;
    player_entity& player = game.player;
    Mix_Chunk chunks[sound_slot_count] = {};
    // The game draws its random numbers from the fake's (random_values), so
    // a test chooses them.
    seam_random numbers;
};
