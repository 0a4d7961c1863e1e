// The scene's list of its kind-2 entities: always the ring's targets in ring
// order, whatever inserts and removes come, so that a shot's hit test that
// walks only the targets hits what a walk of the whole ring would hit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/entity.h"
#include "engine/scene.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

class target_list_test : public sdl_test {
protected:
    fake_platform fake;
    scene s;
};

// The ring's kind-2 entities, walked the long way.
std::vector<entity*> targets_in_ring(const scene& s) {
    std::vector<entity*> out;
    if (!s.ring)
        return out;
    entity* e = s.ring->next;
    for (;;) {
        if (e->kind == kind_target)
            out.push_back(e);
        if (e == s.ring)
            return out;
        e = e->next;
    }
}

// The scene's list, checked for consistent links both ways.
std::vector<entity*> target_list(const scene& s) {
    std::vector<entity*> out;
    entity* prev = nullptr;
    for (entity* e = s.first_target(); e && out.size() < 10000; e = e->next_target) {
        EXPECT_EQ(e->prev_target, prev);
        out.push_back(e);
        prev = e;
    }
    return out;
}

entity* make(int kind, int depth) {
    entity* e;
    switch (kind) {
        case kind_moving:
            e = new moving_entity;
            break;
        case kind_target:
            e = new target_entity;
            break;
        case kind_actor:
            e = new actor_entity;
            break;
        case kind_animation:
            e = new animation_entity;
            break;
        default:
            e = new entity;
    }
    e->depth = depth;
    return e;
}

TEST_F(target_list_test, follows_the_ring_through_inserts_and_removes) {
    // A fixed pseudo-random mix of kinds, depths (many ties) and removals.
    unsigned lcg = 77;
    auto next = [&lcg](unsigned n) {
        lcg = lcg * 1103515245u + 12345u;
        return (lcg >> 8) % n;
    };
    std::vector<entity*> all;
    for (int step = 0; step < 3000; ++step) {
        if (!all.empty() && next(3) == 0) {
            const unsigned i = next(static_cast<unsigned>(all.size()));
            s.remove(all[i]);
            all.erase(all.begin() + i);
        } else {
            entity* e = make(static_cast<int>(next(5)), static_cast<int>(next(4)));
            s.insert(e);
            all.push_back(e);
        }
        ASSERT_EQ(target_list(s), targets_in_ring(s)) << "step " << step;
        if (step % 1000 == 999) {
            s.clear();
            all.clear();
            EXPECT_EQ(s.first_target(), nullptr);
        }
    }
}

TEST_F(target_list_test, dead_targets_leave_with_the_update_pass) {
    target_entity* a = new target_entity;
    target_entity* b = new target_entity;
    a->depth = 2;
    b->depth = 1;
    s.insert(a);
    s.insert(b);
    ASSERT_EQ(target_list(s), (std::vector<entity*>{b, a}));
    b->alive = 0;
    s.update_all();
    EXPECT_EQ(target_list(s), (std::vector<entity*>{a}));
    a->alive = 0;
    s.update_all();
    EXPECT_EQ(s.first_target(), nullptr);
    EXPECT_EQ(s.ring, nullptr);
}

// A shot over a crowd: the hit goes to the first touching target in ring
// order, wherever the targets sit among other entities.
TEST_F(target_list_test, a_shot_hits_the_first_touching_target_in_ring_order) {
    s.frame_time = 0.5f;
    fake.clock = 100;
    std::vector<target_entity*> targets;
    for (int i = 0; i < 6; ++i) {
        s.insert(make(kind_plain, i % 3));
        target_entity* t = static_cast<target_entity*>(make(kind_target, 3 - i % 4));
        t->x = 100.0f + (i % 2 ? 5 : 50);  // the odd ones touch the shot
        t->y = 100.0f;
        t->radius = 10;
        t->energy = 50;
        s.insert(t);
        targets.push_back(t);
    }
    moving_entity* shot = static_cast<moving_entity*>(make(kind_moving, 9));
    shot->x = 100;
    shot->y = 100;
    shot->radius = 2;
    shot->energy = 500;
    shot->owner = &s;
    s.insert(shot);
    EXPECT_EQ(shot->update(), 0);
    // Depths of the odd ones: 2 (i = 1), 0 (i = 3), 2 (i = 5): i = 3 comes first.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(targets[i]->energy, i == 3 ? 40.0f : 50.0f) << i;
}

}  // namespace
