// The game's scene: the state of one game in one object (the ring of
// entities, the score, the player, the chaser count, the crosser and bonus
// timers and the frame clock), its frame (playfield, entities, player,
// spawners, HUD, game over) and the start of a game. The game library keeps
// no program-wide state of its own: a test or a replay makes a fresh
// game_scene and plays it, and the program keeps its one in the app.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "engine/frame_input.h"
#include "engine/frame_reader.h"
#include "engine/scene.h"
#include "game/player.h"

class game_scene : public scene {
public:
    // One game frame with frame_time already set: background, update pass,
    // player, spawners, draw pass, player, HUD; at health 0 or less the
    // game-over sound, `finished` and a 1500 ms pause. Returns 1.
    int run_frame() override;

    // Prepares a new game: score 0, empty ring, not finished, the player at the
    // centre with full health and 3 bombs, no chasers counted. `new_row` is the
    // high-score table's highlighted row, set to -1 here (null: none to clear).
    // The crosser and bonus timers, the fire gate and the frame clock run on
    // across games, as they always have: only a fresh game_scene starts them
    // at 0. Reads no ticks. Returns 1.
    int reset_game(int* new_row);

    // Starts the game clock at `clock` (the tick count at the game's start):
    // the first frame's time is measured from here, whatever ran before.
    // Called once a game has been reset.
    void start_clock(uint32_t clock);

    // Starts the game clock at the tick count now, through `reader`, which
    // the plain play_frame below then goes on reading from.
    void start_frame_clock();

    // One pass of the running game, reading nothing but `in`: the pass's
    // event first (P pauses or resumes, the loss of the input focus pauses),
    // then, unless paused, frame_time = the clock's advance since the
    // previous frame (at most longest_clock_step_ms) and run_frame. A paused
    // pass draws the frozen field with "Paused" over it and moves nothing
    // (see pause_game and resume_game). Returns 1 when the game has ended
    // (an Escape, or the game is finished), else 0.
    int play_frame(const frame_input& in);

    // The pass as the game screen plays it: fills the record from the seam
    // (reader: the clock, keys, pointer, buttons, gamepad; `taken` is the
    // event of this pass) and plays it. Returns what play_frame returned.
    int play_frame(const SDL_Event& taken);

    // Stops the game at the clock of the pass in progress (input.clock) and
    // halts the spray sound. Nothing if already paused.
    void pause_game();

    // Goes on after a pause, at the clock of the pass in progress: the
    // crosser and bonus timers and the fire gate that had not yet run out
    // when the pause began are moved on by the time paused, so none of them
    // runs out because of it, and the next frame's time is measured from
    // here. Nothing if not paused.
    void resume_game();

    // Shows the controls over the field for the next 5 seconds of game time
    // or until a key (but P) or a mouse or gamepad button is pressed (a mere
    // motion does not hide them: the pointer is moved all the time). The app calls it at the first
    // game of a run; reset_game hides them.
    void show_controls();

    player_entity player;
    // Chasers alive in the running game; reset_game sets it to 0.
    int enemy_count = 0;
    // Tick count after which the next crosser may come; 0 at start (not set:
    // any count but 0 is past it), never reset by reset_game. Compared across
    // the wrap of the count (tick_passed).
    uint32_t next_crosser_time = 0;
    // Tick count after which the next bonus comes; 0 at start, never reset by
    // reset_game; compared as next_crosser_time.
    uint32_t next_bonus_time = 0;
    // The clock of the last frame (or of the start, or of the resume): where
    // the next frame's time is measured from.
    uint32_t last_frame_ticks = 0;
    // 1 while the game is paused; reset_game clears it.
    int paused = 0;
    // The clock when the pause began.
    uint32_t pause_began = 0;
    // 0: the frames draw nothing (the verifier: drawing changes no state of
    // the game, so a check of a replay skips its cost). Painting marks into
    // the playfield image stays: that image lasts beyond the game.
    int drawing = 1;
    // Where the plain play_frame reads its records from: the seam, with the
    // game clock kept across passes.
    frame_reader reader;
    // Game time in milliseconds the controls stay on the field (0: hidden).
    int controls_left_ms = 0;
    // Games the game screen has started with this scene (the app counts
    // them; reset_game does not).
    int games_started = 0;

private:
    // The field as the pause found it, redrawn without moving anything, with
    // "Paused" over it.
    void draw_frozen();
};

// The game scene that owns a game entity (a chaser, crosser or bonus, or the
// player once reset_game has run): those are only ever inserted into a
// game_scene, so their owner is one.
game_scene& game_of(const entity& e);
