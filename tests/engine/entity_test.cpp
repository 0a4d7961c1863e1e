// Entities on their own: motion (rounded alike on every build), screen edges, lifetime, the hit on
// the first target, animation timing, the collision tests, aiming, drawing to real pixels and the
// plain-array helpers.
#include <gtest/gtest.h>

#include <math.h>

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

class entity_test : public sdl_test {
protected:
    void TearDown() override { s.clear(); }

    // A shot at (x, y) in the fixture's scene, with a lifetime far away.
    moving_entity* shot(float x, float y) {
        moving_entity* m = new moving_entity();
        m->owner = &s;
        m->x = x;
        m->y = y;
        m->energy = 1e6f;
        return m;
    }
    fake_platform fake;
    scene s;
};

TEST_F(entity_test, constructors_set_kind_and_defaults_and_insert_the_birth_time) {
    fake.clock = 4321;
    s.input.clock = 8765;
    entity plain;
    moving_entity moving;
    target_entity target;
    actor_entity actor;
    animation_entity animation;
    EXPECT_EQ(plain.kind, kind_plain);
    EXPECT_EQ(moving.kind, kind_moving);
    EXPECT_EQ(target.kind, kind_target);
    EXPECT_EQ(actor.kind, kind_actor);
    EXPECT_EQ(animation.kind, kind_animation);
    // Born when it joins a scene: at the clock of that scene's pass, never
    // at a tick reading of its own.
    EXPECT_EQ(actor.birth_time, 0u);
    actor_entity* joined = new actor_entity;
    s.insert(joined);
    EXPECT_EQ(joined->birth_time, 8765u);
    EXPECT_EQ(plain.alive, 1);
    EXPECT_EQ(animation.duration, 1);
    EXPECT_EQ(target.vx, 0.0f);
    EXPECT_EQ(target.energy, 0.0f);
    EXPECT_EQ(plain.update(), 1);
}

// A shot at a position, standing still: inside the 640 x 480 screen or not.
struct edge_case {
    const char* name;
    float x;
    float y;
    int alive;
};

void PrintTo(const edge_case& c, std::ostream* os) {
    *os << c.name;
}

class screen_edge_test : public entity_test, public ::testing::WithParamInterface<edge_case> {};

TEST_P(screen_edge_test, edges_stay_inside) {
    const edge_case& c = GetParam();
    moving_entity* m = shot(c.x, c.y);
    s.insert(m);
    s.frame_time = 0.016f;
    EXPECT_EQ(m->update(), c.alive);
    EXPECT_EQ(m->alive, c.alive);
}

INSTANTIATE_TEST_SUITE_P(positions, screen_edge_test,
                         ::testing::Values(edge_case{"left_edge", 0.0f, 100.0f, 1},
                                           edge_case{"right_edge", 640.0f, 100.0f, 1},
                                           edge_case{"top_edge", 100.0f, 0.0f, 1},
                                           edge_case{"bottom_edge", 100.0f, 480.0f, 1},
                                           edge_case{"just_left", -0.01f, 100.0f, 0},
                                           edge_case{"just_right", 640.01f, 100.0f, 0},
                                           edge_case{"just_above", 100.0f, -0.01f, 0},
                                           edge_case{"just_below", 100.0f, 480.01f, 0}),
                         case_name());

TEST_F(entity_test, motion_follows_velocity_and_frame_time_and_spends_energy) {
    moving_entity* m = shot(100, 100);
    m->vx = 200;
    m->vy = -100;
    m->energy = 500;
    s.insert(m);
    s.frame_time = 0.5f;
    EXPECT_EQ(m->update(), 1);
    EXPECT_FLOAT_EQ(m->x, 200.0f);
    EXPECT_FLOAT_EQ(m->y, 50.0f);
    EXPECT_FLOAT_EQ(m->energy, 499.5f);
    m->x = 639.0f;
    EXPECT_EQ(m->update(), 0) << "moved past the right edge";
}

// A step is the product rounded to float, then the sum rounded again, on every
// build: these positions, speeds and frame times give another last bit when
// the two are fused into one multiply-add, as a compiler that contracts does
// on a processor with FMA, and a replay recorded elsewhere would then differ.
TEST_F(entity_test, motion_rounds_the_step_before_adding_it_on_every_build) {
    struct step_case {
        float position, speed, dt;
    };
    const step_case cases[] = {
        {0.5f, 9.85f, 0.016f}, {0.5f, 18.85f, 0.016f}, {0.5f, 35.35f, 0.016f}};
    for (const step_case& c : cases) {
        // volatile: the product is stored, so it is rounded here whatever the
        // compiler would do with the expression.
        volatile float step = c.speed * c.dt;
        const float rounded_twice = c.position + step;
        const float fused = fmaf(c.speed, c.dt, c.position);
        ASSERT_NE(rounded_twice, fused) << "the case must tell the two apart, speed " << c.speed;
        moving_entity* m = shot(c.position, c.position);
        m->vx = c.speed;
        m->vy = c.speed;
        s.insert(m);
        s.frame_time = c.dt;
        EXPECT_EQ(m->update(), 1);
        std::ostringstream values;
        values << std::setprecision(9) << "speed " << c.speed << ": at " << m->x << ", " << m->y
               << "; rounded twice " << rounded_twice << ", fused " << fused;
        EXPECT_EQ(m->x, rounded_twice) << values.str();
        EXPECT_EQ(m->y, rounded_twice) << values.str();
    }
}

TEST_F(entity_test, lifetime_ends_once_ticks_pass_birth_plus_energy) {
    // {birth, energy}: alive at birth + energy, dead 1 ms later. Past 2^24 ms
    // a float sum rounds to 4 ms steps and would keep the second one alive.
    // Born just before the tick count wraps, the shot lives its 500 ms out
    // after the wrap: an end compared as a plain sum would never come.
    const uint32_t cases[][2] = {
        {1000, 250}, {50000003, 100}, {0xFFFFFF00u, 500}, {0xFFFFFFFFu, 1}};
    s.frame_time = 0.0f;
    for (const auto& c : cases) {
        s.input.clock = c[0];
        moving_entity* m = shot(100, 100);
        m->energy = static_cast<float>(c[1]);
        s.insert(m);
        s.input.clock = c[0] + c[1];
        EXPECT_EQ(m->update(), 1) << "ticks equal to birth + energy still live, born " << c[0];
        s.input.clock = c[0] + c[1] + 1;
        EXPECT_EQ(m->update(), 0) << "born " << c[0];
        EXPECT_EQ(m->alive, 0);
    }
}

TEST_F(entity_test, a_shot_hits_only_the_first_target_in_ring_order) {
    // Plain and actor entities overlap the shot too, but only kind 2 is hurt.
    entity* plain = new entity();
    plain->x = 100;
    plain->y = 100;
    plain->radius = 10;
    plain->kind = kind_target;  // labelled a target, yet without energy to lose
    actor_entity* actor = new actor_entity();
    actor->x = 100;
    actor->y = 100;
    actor->radius = 10;
    actor->energy = 100;
    target_entity* first = new target_entity();
    target_entity* second = new target_entity();
    for (target_entity* t : {first, second}) {
        t->x = 105;
        t->y = 100;
        t->radius = 10;
        t->energy = 100;
        t->depth = 1;
    }
    s.insert(plain);
    s.insert(actor);
    s.insert(first);
    s.insert(second);
    moving_entity* m = shot(100, 100);
    m->radius = 2;
    m->depth = 2;
    s.insert(m);
    s.frame_time = 0.5f;
    EXPECT_EQ(m->update(), 0);
    EXPECT_EQ(m->alive, 0);
    EXPECT_FLOAT_EQ(first->energy, 90.0f) << "loses frame_time x 20";
    EXPECT_FLOAT_EQ(second->energy, 100.0f);
    EXPECT_FLOAT_EQ(actor->energy, 100.0f);
    EXPECT_EQ(first->alive, 1) << "the target decides itself when it dies";
}

TEST_F(entity_test, a_shot_missing_every_target_flies_on_and_a_target_never_hits_itself) {
    target_entity* far = new target_entity();
    far->x = 300;
    far->y = 300;
    far->radius = 10;
    far->energy = 1e6f;
    s.insert(far);
    moving_entity* m = shot(100, 100);
    m->radius = 10;
    s.insert(m);
    s.frame_time = 0.1f;
    EXPECT_EQ(m->update(), 1);
    EXPECT_EQ(far->update(), 1) << "alone in its own circle, it goes on";
    EXPECT_FLOAT_EQ(far->energy, 1e6f - 0.1f);
}

// Two entities of radius 10, centres `distance` apart along a direction.
struct overlap_case {
    const char* name;
    float dx;
    float dy;
    int circle;
    int box;
};

void PrintTo(const overlap_case& c, std::ostream* os) {
    *os << c.name;
}

class overlap_test : public ::testing::TestWithParam<overlap_case> {};

TEST_P(overlap_test, strict_in_both_tests) {
    const overlap_case& c = GetParam();
    fake_platform fake;
    entity a;
    entity b;
    a.radius = b.radius = 10;
    a.x = 50;
    a.y = 60;
    b.x = a.x + c.dx;
    b.y = a.y + c.dy;
    EXPECT_EQ(a.overlaps_circle(b), c.circle);
    EXPECT_EQ(b.overlaps_circle(a), c.circle);
    EXPECT_EQ(a.overlaps_box(b), c.box);
    EXPECT_EQ(b.overlaps_box(a), c.box);
}

INSTANTIATE_TEST_SUITE_P(
    distances, overlap_test,
    ::testing::Values(overlap_case{"exactly_20_apart", 20.0f, 0.0f, 0, 0},
                      overlap_case{"19_9_apart", 19.9f, 0.0f, 1, 1},
                      overlap_case{"19_9_apart_vertically", 0.0f, -19.9f, 1, 1},
                      overlap_case{"20_9_apart_truncates_to_20", -20.9f, 0.0f, 0, 0},
                      overlap_case{"diagonal_15_15", 15.0f, 15.0f, 0, 1},
                      overlap_case{"diagonal_14_14", 14.0f, 14.0f, 1, 1},
                      overlap_case{"same_centre", 0.0f, 0.0f, 1, 1},
                      overlap_case{"far_beyond_int_range", 1e20f, 0.0f, 0, 0}),
    case_name());

TEST_F(entity_test, aim_at_gives_a_unit_vector_and_none_at_its_own_centre) {
    moving_entity m;
    m.x = 10;
    m.y = 20;
    m.aim_at(13, 24);
    EXPECT_FLOAT_EQ(m.vx, 0.6f);
    EXPECT_FLOAT_EQ(m.vy, 0.8f);
    m.aim_at(10, 20);
    EXPECT_EQ(m.vx, 0.0f);
    EXPECT_EQ(m.vy, 0.0f);
}

// Ticks since birth and what an animation of 4 frames over 500 ms shows.
struct animation_case {
    uint32_t age;
    int frame;
    int alive;
};

TEST_F(entity_test, animation_shows_equal_shares_and_dies_at_its_duration) {
    const animation_case cases[] = {{0, 0, 1},   {124, 0, 1}, {125, 1, 1}, {250, 2, 1},
                                    {499, 3, 1}, {500, 4, 0}, {900, 4, 0}};
    for (const animation_case& c : cases) {
        // Born at 7000 on its scene's clock, as insert would have it.
        animation_entity a;
        a.owner = &s;
        a.birth_time = 7000;
        a.frame_count = 4;
        a.duration = 500;
        s.input.clock = 7000 + c.age;
        EXPECT_EQ(a.update(), 1);
        EXPECT_EQ(a.frame, c.frame) << "at " << c.age << " ms";
        EXPECT_EQ(a.alive, c.alive) << "at " << c.age << " ms";
    }
}

TEST_F(entity_test, animation_without_frames_or_duration_ends_at_once) {
    // {frame_count, duration}: none of these may divide by zero.
    const int cases[][2] = {{0, 500}, {4, 0}, {0, 0}, {-3, 100}, {4, -100}};
    for (const auto& c : cases) {
        animation_entity a;
        a.frame_count = c[0];
        a.duration = c[1];
        EXPECT_EQ(a.update(), 1);
        EXPECT_EQ(a.alive, 0) << c[0] << " frames over " << c[1] << " ms";
        EXPECT_EQ(a.draw(), 1);
    }
}

TEST_F(entity_test, animation_counts_across_the_tick_counter_wrap) {
    animation_entity a;
    a.owner = &s;
    a.birth_time = 0xFFFFFF00u;
    a.frame_count = 10;
    a.duration = 1000;
    s.input.clock = 0x00000100u;  // 512 ms later, after the wrap
    a.update();
    EXPECT_EQ(a.frame, 5);
    EXPECT_EQ(a.alive, 1);
}

TEST_F(entity_test, update_array_updates_the_living_and_destroys_the_dead) {
    s.frame_time = 1.0f;
    moving_entity* walker = shot(100, 100);
    walker->vx = 10;
    moving_entity* dead = shot(100, 100);
    dead->alive = 0;
    moving_entity* leaving = shot(639, 100);
    leaving->vx = 10;
    entity* array[4] = {walker, nullptr, dead, leaving};
    update_array(array, 4);
    EXPECT_EQ(array[0], walker);
    EXPECT_FLOAT_EQ(walker->x, 110.0f);
    EXPECT_EQ(array[2], nullptr) << "the dead one is destroyed and its slot cleared";
    EXPECT_EQ(array[3], leaving) << "dying in its update, it stays until the next call";
    EXPECT_EQ(leaving->alive, 0);
    update_array(array, 4);
    EXPECT_EQ(array[3], nullptr);
    draw_array(array, 4);
    update_array(nullptr, 3);
    draw_array(nullptr, 3);
    delete walker;
}

}  // namespace
