// A play screen's world: a circular, doubly linked ring of entities in
// ascending depth order, the frame time, a camera offset and a score.
#pragma once

#include <SDL_mixer.h>

#include "engine/frame_input.h"
#include "engine/game_random.h"
#include "engine/target_grid.h"

class entity;
class moving_entity;
struct engine_context;

class scene {
public:
    // An empty ring, score 0, camera at (0, 0), frame time 0, not finished,
    // playing in the engine context current now.
    scene();
    virtual ~scene();
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // One frame of the scene's own logic and drawing. The base does nothing
    // and returns 1.
    virtual int run_frame();

    // Links `e` into the ring by depth: after every entity of a depth not above
    // its own when it is the deepest, else before the first entity whose depth
    // is at least its own. The ring owns it from now on (made with plain new;
    // remove and clear delete it), and it is born now: its birth_time is the
    // clock of the pass in progress (input.clock). Null is ignored.
    void insert(entity* e);

    // Unlinks `e` and destroys it. `e` must be in this ring; null is ignored.
    // An entity should not remove itself from its own update: it sets `alive`
    // to 0 and the next pass removes it.
    void remove(entity* e);

    // Removes and destroys every entity; the ring is empty afterwards.
    void clear();

    // The update pass: every entity present at its start is visited once, in
    // ring order; live ones update, dead ones are removed. An update may
    // remove other entities or clear the ring (which destroys the updating
    // entity too: it must not touch itself afterwards); entities inserted
    // during the pass are first visited by the next one. A call from inside a
    // running pass does nothing.
    void update_all();

    // The draw pass: every entity draws itself, lowest depth first.
    void draw_all();

    // The first kind-2 entity of the ring in ring order, or null; its
    // next_target leads through the others in ring order. A shot's hit test
    // walks these instead of the whole ring.
    entity* first_target() const { return first_target_; }

    // The first kind-2 entity in ring order that `shot` hits (hit_target), or
    // null. A shot that the running update pass is visiting asks a grid of
    // the targets' places, kept while only such shots have updated since it
    // was made; any other call walks the list of targets. Both give the same
    // answer.
    moving_entity* first_target_hit(const entity& shot);

    // The scene's own loop: polls an event a pass into current_event, times the
    // frame (input.clock follows the tick count), runs run_frame, draws the
    // cursor and flips, until `finished`.
    // Returns 1. The game drives its scene from the GUI loop instead.
    int run();

    // The engine context the scene plays in (the one current when it was
    // made): the game's rules take the picture (`screen`), the catalogue
    // (`images`, `sounds`) and the sound switch (`audio_ok`) from here, never
    // from the current context.
    engine_context* context;

    // Plays `chunk` on `channel` (loops: 0 once, -1 endlessly) through the
    // context's seam when its audio_ok is set and the chunk is loaded; an
    // empty slot is silently skipped. The engine's play_sound for the rules.
    void play_sound(Mix_Chunk* chunk, int channel, int loops = 0) const;

    int finished = 0;         // ends run(); the game's game-over flag
    float frame_time = 0.0f;  // seconds since the previous frame
    float camera_x = 0.0f;
    float camera_y = 0.0f;
    int score = 0;
    // The record of the pass in progress: its clock is the time every
    // timer, age and birth of the scene reads. Whoever drives the scene sets
    // it before each frame.
    frame_input input;
    // The scene's own random numbers: the game's rules draw from it alone
    // (next_random), so a game seeded alike plays alike whatever else draws
    // numbers.
    game_random random;

    // The next number of the scene's generator (or of the one a test handed
    // it with use_random).
    int next_random() { return random_source_->next(); }

    // Draws the numbers from `source` (kept by the caller) instead of the
    // scene's own generator; null goes back to the own one. For tests that
    // choose the numbers a rule draws.
    void use_random(game_random* source) { random_source_ = source ? source : &random; }
    entity* ring = nullptr;  // the last (deepest) entity; its next is the first
    // 0 makes first_target_hit always walk the list: the plain answer that
    // the grid is compared with.
    int use_target_grid = 1;

private:
    game_random* random_source_ = &random;

    // The running update pass: where its walk goes on and how many entities of
    // its start still wait for their visit. remove() keeps both right, so an
    // update may remove other entities (or clear the ring) safely.
    entity* pass_next_ = nullptr;
    int pass_pending_ = 0;
    int in_update_pass_ = 0;

    // The ring's kind-2 entities in ring order, linked through next_target
    // and prev_target: with hundreds of shots each looking for the first
    // target it touches, walking only the targets keeps a frame short.
    void link_target(entity* e, bool appended);
    void unlink_target(entity* e);
    entity* first_target_ = nullptr;
    entity* last_target_ = nullptr;

    // Where the targets are, for the shots of an update pass: 500 shots each
    // testing every target cost more than a full-screen blit per frame. The
    // grid is a snapshot, so grid_ready_ drops whenever a target may have
    // moved: at the start of a pass, when a target joins or leaves the list,
    // and around every update that is not a plain shot's.
    bool is_listed_target(const entity* e) const;
    bool leaves_targets_alone(const entity* e) const;
    target_grid grid_;
    int grid_ready_ = 0;
    entity* pass_current_ = nullptr;  // the entity the pass is updating
};
