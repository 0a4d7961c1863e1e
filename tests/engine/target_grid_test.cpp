// The grid of target places gives a shot the same target as the walk of the
// whole ring in ring order: the first kind-2 entity with energy it touches.
// Random crowds are compared with that walk, and whole update passes of a
// scene that uses the grid with those of one that does not.
#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/target_grid.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

class target_grid_test : public sdl_test {
protected:
    fake_platform fake;
};

struct lcg {
    unsigned state;
    unsigned next(unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
    // Mostly whole pixels, so that many pairs sit exactly at the sum of
    // their radii; some halves; a few far off the screen or not finite.
    float coordinate(int size) {
        switch (next(20)) {
            case 0:
                return -1000.0f + next(3000);
            case 1:
                return next(2) ? INFINITY : NAN;
            case 2:
                return next(size * 2) / 2.0f;
            default:
                return static_cast<float>(next(size + 40)) - 20.0f;
        }
    }
};

// The hit as the walk of the whole ring finds it.
moving_entity* walk_the_ring(const scene& s, const entity& shot) {
    if (!s.ring)
        return nullptr;
    entity* e = s.ring->next;
    for (;;) {
        if (moving_entity* hit = hit_target(shot, *e))
            return hit;
        if (e == s.ring)
            return nullptr;
        e = e->next;
    }
}

TEST_F(target_grid_test, answers_as_the_walk_of_the_ring_for_random_crowds) {
    lcg r{2024};
    target_grid grid;
    for (int round = 0; round < 40; ++round) {
        scene s;
        const int targets = 1 + static_cast<int>(r.next(120));
        for (int i = 0; i < targets; ++i) {
            // Mostly targets; some plain entities marked kind 2 (no energy,
            // never hit) and some shots and plain entities in between.
            entity* e;
            switch (r.next(8)) {
                case 0:
                    e = new entity;
                    e->kind = kind_target;
                    break;
                case 1:
                    e = new moving_entity;
                    break;
                default:
                    e = new target_entity;
            }
            e->x = r.coordinate(640);
            e->y = r.coordinate(480);
            e->radius = static_cast<int>(r.next(5) ? r.next(12) : r.next(90));
            e->depth = static_cast<int>(r.next(4));
            e->alive = r.next(10) ? 1 : 0;  // the dead are still hit until removed
            s.insert(e);
        }
        ASSERT_EQ(grid.build(s.first_target(), 640, 480), 1) << round;
        for (int k = 0; k < 400; ++k) {
            moving_entity shot;
            shot.x = r.coordinate(640);
            shot.y = r.coordinate(480);
            shot.radius = static_cast<int>(r.next(7));
            moving_entity* hit = nullptr;
            if (!grid.first_hit(shot, hit)) {
                // Only a shot the grid cannot place is left to the walk.
                EXPECT_FALSE(isfinite(shot.x) && isfinite(shot.y)) << round << " " << k;
                continue;
            }
            ASSERT_EQ(hit, walk_the_ring(s, shot))
                << "round " << round << " shot " << k << " at " << shot.x << ", " << shot.y;
        }
    }
}

TEST_F(target_grid_test, leaves_what_it_cannot_hold_to_the_walk) {
    scene s;
    target_entity* t = new target_entity;
    t->radius = target_grid::max_radius + 1;
    s.insert(t);
    target_grid grid;
    EXPECT_EQ(grid.build(s.first_target(), 640, 480), 0);
    t->radius = -1;
    EXPECT_EQ(grid.build(s.first_target(), 640, 480), 0);
    t->radius = target_grid::max_radius;  // covers every cell
    ASSERT_EQ(grid.build(s.first_target(), 640, 480), 1);
    moving_entity shot;
    shot.radius = -1;
    moving_entity* hit = nullptr;
    EXPECT_EQ(grid.first_hit(shot, hit), 0);
    shot.radius = 1;
    shot.x = 600;
    EXPECT_EQ(grid.first_hit(shot, hit), 1);
    EXPECT_EQ(hit, t);
}

// A target that walks in its own update, so the grid goes stale during a
// pass; every seventh one also removes the next target of the ring.
class walker : public target_entity {
public:
    int update() override {
        // Strides of up to a cell, now one way, now the other.
        x += static_cast<float>(step % 7) * 12.0f - 36.0f;
        y += static_cast<float>(step % 5) * 15.0f - 30.0f;
        ++step;
        if (energy < 0)
            alive = 0;
        if (step % 7 == 0 && next && next != this && next->kind == kind_target && owner)
            owner->remove(next);
        return alive;
    }
    int step = 0;
};

// One of two identical scenes: shots of every depth among walkers, plain
// targets that run the shot's update themselves, and blasts.
void populate(scene& s, unsigned seed) {
    lcg r{seed};
    for (int i = 0; i < 300; ++i) {
        moving_entity* e;
        const unsigned what = r.next(10);
        if (what < 6) {
            e = new moving_entity;
            e->vx = static_cast<float>(r.next(81)) - 40.0f;
            e->vy = static_cast<float>(r.next(81)) - 40.0f;
            e->radius = 2;
        } else if (what < 9) {
            walker* w = new walker;
            w->step = static_cast<int>(r.next(35));
            w->radius = static_cast<int>(r.next(3) ? 10 : 40);
            e = w;
        } else {
            e = new target_entity;
            e->vx = static_cast<float>(r.next(21)) - 10.0f;
            e->radius = 10;
        }
        e->x = static_cast<float>(r.next(640));
        e->y = static_cast<float>(r.next(480));
        e->energy = 10.0f + static_cast<float>(r.next(5));
        e->depth = static_cast<int>(r.next(4));
        e->owner = &s;
        s.insert(e);
        if (r.next(30) == 0) {
            animation_entity* blast = new animation_entity;
            blast->depth = static_cast<int>(r.next(4));
            blast->duration = 100000;
            s.insert(blast);
        }
    }
}

struct entity_state {
    float x, y, energy;
    int alive;
    bool operator==(const entity_state& o) const {
        return x == o.x && y == o.y && energy == o.energy && alive == o.alive;
    }
};

std::vector<entity_state> states(const scene& s) {
    std::vector<entity_state> out;
    if (!s.ring)
        return out;
    entity* e = s.ring->next;
    for (;;) {
        moving_entity* m = dynamic_cast<moving_entity*>(e);
        out.push_back({e->x, e->y, m ? m->energy : 0.0f, e->alive});
        if (e == s.ring)
            return out;
        e = e->next;
    }
}

TEST_F(target_grid_test, update_passes_match_those_of_the_plain_walk) {
    fake.clock = 100;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        scene with_grid;
        scene plain;
        plain.use_target_grid = 0;
        populate(with_grid, seed);
        populate(plain, seed);
        int hits = 0;
        for (int pass = 0; pass < 30; ++pass) {
            with_grid.frame_time = plain.frame_time = 0.25f;
            const size_t before = states(plain).size();
            with_grid.update_all();
            plain.update_all();
            const std::vector<entity_state> a = states(with_grid);
            ASSERT_EQ(a, states(plain)) << "seed " << seed << " pass " << pass;
            hits += static_cast<int>(before - a.size());
        }
        // The crowd really thins out: shots hit and walkers die.
        EXPECT_GT(hits, 50) << seed;
    }
}

}  // namespace
