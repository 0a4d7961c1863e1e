// A scripted player for recorded games: it sprays at the nearest target,
// bombs a target that bites while health runs low, walks to bonuses with
// W A S D, and moves the pointer; the tests and the golden games' maker
// play with it through the scripted platform.
#pragma once

#include <SDL.h>

#include "fake_platform.h"
#include "game/game_scene.h"
#include "replay/game_recorder.h"

// The scripted platform with the C library's generator behind random() and
// seed(), as the program's own seam has: a replay seeds that generator again.
class seeded_platform : public fake_platform {
public:
    int random() override;
    void seed(unsigned s) override;
};

// How the scripted player plays.
struct play_style {
    bool spray = true;          // shoot at the nearest target
    bool bomb = true;           // bomb a biting target when health is low
    bool fetch_bonuses = true;  // walk to bonuses
    bool escape_at_end = true;  // Escape in the last frame
    int first_frame = 0;        // the frame count the play goes on from
    // Play with the gamepad alone (the platform's pad started): the right
    // stick aims, the triggers fire, the left stick walks; the mouse rests.
    bool with_pad = false;
};

// Plays up to `frames` frames of the game on `g` through `recorder`, moving
// the platform's clock 16 or 17 ms a frame. Returns the frames played (fewer
// when the game ended).
int play_scripted(seeded_platform& p, game_recorder& recorder, game_scene& g, int frames,
                  const play_style& style);
