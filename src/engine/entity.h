// The things that move on a play screen: a small class tree of entities that a
// scene keeps in its ring, with motion, a lifetime, animation and the
// collision tests the game uses.
#pragma once

#include <SDL.h>
#include <stdint.h>

class scene;

// Kind codes of the `kind` field; the most derived constructor sets it.
enum entity_kind {
    kind_plain = 0,      // entity
    kind_moving = 1,     // moving_entity: damages the first kind-2 entity it touches
    kind_target = 2,     // target_entity: what shots and bombs hurt
    kind_actor = 3,      // actor_entity: the player
    kind_animation = 4,  // animation_entity: plays its strip once
};

class entity {
public:
    // alive 1, frame 0, depth 0, kind 0, birth_time 0 (insert sets it to
    // the scene's clock); the creator fills in the rest before insert.
    entity();
    virtual ~entity();
    entity(const entity&) = delete;
    entity& operator=(const entity&) = delete;

    // Blits frame `frame` of the strip centred on (x, y) less the owner's
    // camera, clipped to the screen. Returns 1. Nothing is drawn without a
    // strip, a screen or frames, for a frame outside 0 .. frame_count - 1, or
    // when the entity lies wholly off screen.
    virtual int draw();

    // Advances the entity one frame: 1 while it lives, 0 once it has died.
    // The base does nothing.
    virtual int update();

    // Circles of the two radii overlap: the centres are strictly closer than
    // the sum of the radii.
    int overlaps_circle(const entity& other) const;

    // Squares of half-side `radius` overlap: both distances, truncated to
    // integers, strictly below the sum of the radii.
    int overlaps_box(const entity& other) const;

    float x = 0.0f;  // centre, screen pixels
    float y = 0.0f;
    int radius = 0;
    SDL_Surface* strip = nullptr;  // frames side by side; owned by the catalogue
    int frame = 0;
    int frame_count = 1;
    int variant = 0;  // the game's sub-type; the engine never reads it
    uint32_t birth_time = 0;
    int alive = 1;
    // Fixed from insert on: the ring keeps its kind-2 entities apart by it.
    int kind = kind_plain;
    int depth = 0;  // ring order key
    scene* owner = nullptr;
    entity* next = nullptr;
    entity* prev = nullptr;
    // Bookkeeping of the scene's update pass: 1 while this entity still waits
    // for its visit in the pass that is running. Only the scene touches it.
    int update_pending = 0;
    // Bookkeeping of the scene's list of its kind-2 entities, in ring order:
    // the neighbours in that list. Only the scene touches them.
    entity* next_target = nullptr;
    entity* prev_target = nullptr;
};

class moving_entity : public entity {
public:
    moving_entity();

    // Straight motion over the owner's frame time; dies off screen, at the end
    // of its lifetime (energy, in ms, counted on the owner's clock from its
    // birth) or on hitting the first kind-2 entity of the ring other than
    // itself, which loses frame_time x 20 energy. Without an owner it stands
    // still and ages by nothing; without a screen there are no edges.
    int update() override;

    // Sets vx, vy to the unit vector from the centre towards (px, py); 0, 0
    // when that point is the centre itself.
    void aim_at(int px, int py);

    float vx = 0.0f;  // pixels per second
    float vy = 0.0f;
    float energy = 0.0f;
};

class target_entity : public moving_entity {
public:
    target_entity();
};

class actor_entity : public target_entity {
public:
    actor_entity();
};

class animation_entity : public entity {
public:
    animation_entity();

    // Shows frame (owner's clock less the birth time) x frame_count /
    // duration (no owner: age 0); dies once that reaches frame_count (frame
    // then stays at frame_count, which draws nothing). No frames or a
    // duration of 0 or less: dies at once. Returns 1.
    int update() override;

    int duration = 1;  // milliseconds for the whole strip
};

// The hit rule of a shot: `e` is hit when it is another entity than the
// shot, of kind 2, with energy (a moving entity), and its circle overlaps the
// shot's. Returns `e` as the moving entity that loses the energy, or null.
moving_entity* hit_target(const entity& shot, entity& e);

// Draws every non-null element of a plain array of entities, in index order.
void draw_array(entity** array, int count);

// Updates every live non-null element in index order; destroys dead ones and
// nulls their slots. The array owns its entities, made with plain new.
void update_array(entity** array, int count);
