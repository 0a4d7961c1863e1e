// The game's scene: the state of one game in one object (the ring of
// entities, the score, the player, the chaser count, the crosser and bonus
// timers and the frame clock), its frame (playfield, entities, player,
// spawners, HUD, game over) and the start of a game. The game library keeps
// no program-wide state of its own: a test or a replay makes a fresh
// game_scene and plays it, and the program keeps its one in the app.
#pragma once

#include <SDL.h>
#include <stdint.h>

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

    // Starts the frame clock afresh (one tick reading), so the next frame
    // covers the time from here, whatever ran before. Called once a game has
    // been reset.
    void start_frame_clock();

    // One frame of the running game as the game screen plays it: reads the
    // ticks, sets frame_time to the time since the previous frame's second
    // reading (at most 100 ms), reads the ticks again, runs run_frame. Returns
    // 1 when the game has ended (`taken`, the event of this pass, is an
    // Escape press, or the game is finished), else 0.
    // A P press in `taken` pauses or resumes, and losing the input focus
    // pauses; a paused pass draws the frozen field with "Paused" over it and
    // moves nothing (see pause_game and resume_game).
    int play_frame(const SDL_Event& taken);

    // Stops the game: one tick reading (when the pause began) and the spray
    // sound halted. Nothing if already paused.
    void pause_game();

    // Goes on after a pause: one tick reading; the crosser and bonus timers
    // and the fire gate that had not yet run out when the pause began are
    // moved on by the time paused, so none of them runs out because of it,
    // and the frame clock starts afresh from here. Nothing if not paused.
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
    // The second tick reading of the last frame (or of start_frame_clock):
    // where the next frame's time is measured from.
    uint32_t last_frame_ticks = 0;
    // 1 while the game is paused; reset_game clears it.
    int paused = 0;
    // The tick reading taken when the pause began.
    uint32_t pause_began = 0;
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
