// The scene's ring: depth order and its tie rule, removal, the update pass
// (dead entities, entities that change the ring while it runs, long frames),
// the draw pass and the scene's own run loop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/scene.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

// Everything the probes did, in order: "u<id>" an update, "d<id>" a draw,
// "x<id>" a destruction.
std::vector<std::string> journal;

// An entity that writes what happens to it into the journal, and can run a
// test's action from its update.
class probe : public entity {
public:
    explicit probe(int id, int depth_key = 0, int dies_in_update = 0) {
        variant = id;
        depth = depth_key;
        dies = dies_in_update;
    }
    ~probe() override { journal.push_back("x" + std::to_string(variant)); }
    int update() override {
        journal.push_back("u" + std::to_string(variant));
        if (dies)
            alive = 0;
        const int result = alive;
        // The action may destroy this probe (clearing the ring): nothing
        // after it touches the object.
        if (on_update)
            on_update(this);
        return result;
    }
    int draw() override {
        journal.push_back("d" + std::to_string(variant));
        return 1;
    }
    int dies = 0;
    void (*on_update)(probe* self) = nullptr;
};

// Checks the ring invariant both ways and returns the ids (variants) in ring
// order, first to last.
std::vector<int> ring_ids(const scene& s) {
    std::vector<int> ids;
    if (!s.ring)
        return ids;
    const entity* e = s.ring->next;
    for (int guard = 0; guard < 1000; ++guard) {
        EXPECT_EQ(e->next->prev, e) << "links disagree after id " << e->variant;
        EXPECT_EQ(e->prev->next, e);
        if (!ids.empty()) {
            EXPECT_LE(e->prev->depth, e->depth) << "depth falls before id " << e->variant;
        }
        ids.push_back(e->variant);
        if (e == s.ring)
            break;
        e = e->next;
    }
    EXPECT_EQ(ids.back(), s.ring->variant) << "the forward walk must end at ring";
    // Backwards from ring the same entities show up in reverse.
    std::vector<int> back;
    e = s.ring;
    for (size_t i = 0; i < ids.size(); ++i) {
        back.insert(back.begin(), e->variant);
        e = e->prev;
    }
    EXPECT_EQ(e, s.ring) << "the backward walk must come round to ring";
    EXPECT_EQ(back, ids);
    return ids;
}

class scene_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        journal.clear();
    }
    void TearDown() override {
        s.clear();
        journal.clear();
    }
    probe* add(int id, int depth = 0, int dies = 0) {
        probe* p = new probe(id, depth, dies);
        p->owner = &s;
        s.insert(p);
        return p;
    }
    fake_platform fake;
    scene s;
};

TEST_F(scene_test, first_entity_is_a_ring_of_one) {
    probe* p = add(1);
    EXPECT_EQ(s.ring, p);
    EXPECT_EQ(p->next, p);
    EXPECT_EQ(p->prev, p);
    s.insert(nullptr);
    EXPECT_EQ(ring_ids(s), std::vector<int>({1}));
}

// A new entity of some depth joins the ring [1, 2, 2].
struct tie_case {
    const char* name;
    int depth;
    std::vector<int> order;  // ids in ring order; the new one is 9
};

void PrintTo(const tie_case& c, std::ostream* os) {
    *os << c.name;
}

class depth_tie_test : public scene_test, public ::testing::WithParamInterface<tie_case> {};

TEST_P(depth_tie_test, lands_where_the_tie_rule_says) {
    const tie_case& c = GetParam();
    add(1, 1);
    add(2, 2);
    add(3, 2);
    probe* fresh = add(9, c.depth);
    EXPECT_EQ(ring_ids(s), c.order);
    EXPECT_EQ(s.ring == fresh, c.order.back() == 9) << "ring is the last entity";
}

INSTANTIATE_TEST_SUITE_P(ring_1_2_2, depth_tie_test,
                         ::testing::Values(tie_case{"depth_0_goes_first", 0, {9, 1, 2, 3}},
                                           tie_case{
                                               "depth_1_goes_before_the_other_1", 1, {9, 1, 2, 3}},
                                           tie_case{"depth_2_goes_after_both_2s", 2, {1, 2, 3, 9}},
                                           tie_case{"depth_3_goes_last", 3, {1, 2, 3, 9}}),
                         case_name());

TEST_F(scene_test, a_depth_below_the_last_goes_before_its_equals) {
    // Only ties with the last entity's depth keep insertion order.
    add(1, 5);
    add(2, 1);
    add(3, 3);
    add(4, 3);
    add(5, 2);
    add(6, 5);
    EXPECT_EQ(ring_ids(s), std::vector<int>({2, 5, 4, 3, 1, 6}));
}

TEST_F(scene_test, remove_unlinks_destroys_and_moves_ring_back) {
    probe* a = add(1, 1);
    probe* b = add(2, 2);
    probe* c = add(3, 3);
    s.remove(c);
    EXPECT_EQ(s.ring, b) << "removing the last moves ring to its prev";
    EXPECT_EQ(ring_ids(s), std::vector<int>({1, 2}));
    s.remove(a);
    EXPECT_EQ(ring_ids(s), std::vector<int>({2}));
    EXPECT_EQ(b->next, b);
    EXPECT_EQ(b->prev, b);
    s.remove(b);
    EXPECT_EQ(s.ring, nullptr) << "removing the only entity empties the ring";
    EXPECT_EQ(journal, std::vector<std::string>({"x3", "x1", "x2"}));
    s.remove(nullptr);
}

TEST_F(scene_test, clear_destroys_everything_and_the_scene_can_be_filled_again) {
    add(1, 1);
    add(2, 2);
    add(3, 0);
    s.clear();
    EXPECT_EQ(s.ring, nullptr);
    EXPECT_EQ(journal.size(), 3u);
    add(4, 4);
    EXPECT_EQ(ring_ids(s), std::vector<int>({4}));
}

TEST_F(scene_test, destroying_a_scene_destroys_its_entities) {
    {
        scene local;
        local.insert(new probe(7));
        local.insert(new probe(8));
    }
    EXPECT_EQ(journal, std::vector<std::string>({"x8", "x7"}));
}

// An update pass over a ring given as (id, dead before the pass) pairs.
struct pass_case {
    const char* name;
    std::vector<int> dead;  // 1 where the entity is dead before the pass
    std::vector<std::string> journal;
    std::vector<int> left;
};

void PrintTo(const pass_case& c, std::ostream* os) {
    *os << c.name;
}

class update_pass_test : public scene_test, public ::testing::WithParamInterface<pass_case> {};

TEST_P(update_pass_test, visits_each_once_and_removes_the_dead) {
    const pass_case& c = GetParam();
    for (size_t i = 0; i < c.dead.size(); ++i)
        add(static_cast<int>(i) + 1, static_cast<int>(i))->alive = c.dead[i] ? 0 : 1;
    s.update_all();
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(ring_ids(s), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    rings, update_pass_test,
    ::testing::Values(pass_case{"all_alive", {0, 0, 0}, {"u1", "u2", "u3"}, {1, 2, 3}},
                      pass_case{"dead_first", {1, 0, 0}, {"x1", "u2", "u3"}, {2, 3}},
                      pass_case{"dead_last", {0, 0, 1}, {"u1", "u2", "x3"}, {1, 2}},
                      pass_case{"dead_middle", {0, 1, 0}, {"u1", "x2", "u3"}, {1, 3}},
                      pass_case{"only_dead", {1, 1, 1}, {"x1", "x2", "x3"}, {}},
                      pass_case{"one_dead", {1}, {"x1"}, {}}),
    case_name());

TEST_F(scene_test, death_in_update_is_drawn_this_frame_and_gone_after_the_next_pass) {
    add(1, 0);
    add(2, 1, 1);
    s.update_all();
    EXPECT_EQ(ring_ids(s), std::vector<int>({1, 2})) << "still there until the next pass";
    s.draw_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "u2", "d1", "d2"}));
    journal.clear();
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "x2"}));
    EXPECT_EQ(ring_ids(s), std::vector<int>({1}));
}

TEST_F(scene_test, draw_pass_goes_from_lowest_depth_to_highest) {
    add(3, 9);
    add(1, -4);
    add(2, 0);
    s.draw_all();
    EXPECT_EQ(journal, std::vector<std::string>({"d1", "d2", "d3"}));
    s.clear();
    journal.clear();
    s.draw_all();
    EXPECT_TRUE(journal.empty());
}

// The successor of the updating entity, removed from its update: the walk
// goes on with the one after it.
void remove_successor(probe* self) {
    self->owner->remove(self->next);
}

// Two fresh entities, one behind the walk (before the updating entity) and
// one ahead of it.
void insert_around(probe* self) {
    probe* before = new probe(self->variant * 10, self->depth - 1);
    probe* after = new probe(self->variant * 10 + 1, self->depth + 1);
    before->owner = after->owner = self->owner;
    self->owner->insert(before);
    self->owner->insert(after);
    self->on_update = nullptr;
}

void clear_owner(probe* self) {
    self->owner->clear();
}

void nested_pass(probe* self) {
    self->owner->update_all();
}

TEST_F(scene_test, removing_the_next_entity_during_the_pass_skips_it_safely) {
    add(1, 0)->on_update = remove_successor;
    add(2, 1);
    add(3, 2);
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "x2", "u3"}));
    EXPECT_EQ(ring_ids(s), std::vector<int>({1, 3}));
}

TEST_F(scene_test, the_last_entity_removing_the_first_ends_the_pass) {
    add(1, 0);
    add(2, 1)->on_update = remove_successor;  // its successor is the first
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "u2", "x1"}));
    EXPECT_EQ(ring_ids(s), std::vector<int>({2}));
}

TEST_F(scene_test, entities_inserted_during_the_pass_wait_for_the_next_one) {
    add(1, 0);
    add(2, 5)->on_update = insert_around;
    add(3, 9);
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "u2", "u3"}));
    EXPECT_EQ(ring_ids(s), std::vector<int>({1, 20, 2, 21, 3}));
    journal.clear();
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "u20", "u2", "u21", "u3"}));
}

TEST_F(scene_test, an_entity_inserted_by_the_last_one_is_not_visited_in_that_pass) {
    add(1, 0);
    add(2, 5)->on_update = insert_around;  // adds 21 after itself as the new last
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "u2"}));
    EXPECT_EQ(ring_ids(s), std::vector<int>({1, 20, 2, 21}));
}

TEST_F(scene_test, clearing_the_ring_from_an_update_ends_the_pass) {
    add(1, 0)->on_update = clear_owner;
    add(2, 1);
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "x2", "x1"}));
    EXPECT_EQ(s.ring, nullptr);
    journal.clear();
    add(3);
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u3"})) << "the next pass starts clean";
}

TEST_F(scene_test, an_update_pass_started_from_an_update_does_nothing) {
    add(1, 0);
    add(2, 1)->on_update = nested_pass;
    add(3, 2, 1);
    s.update_all();
    EXPECT_EQ(journal, std::vector<std::string>({"u1", "u2", "u3"}));
    EXPECT_EQ(ring_ids(s), std::vector<int>({1, 2, 3}));
}

TEST_F(scene_test, a_long_frame_moves_far_but_the_ring_holds) {
    // Ten seconds in one frame: the shot leaves the screen, the animation has
    // run its course, a plain entity far off screen is drawn nowhere.
    moving_entity* shot = new moving_entity();
    shot->owner = &s;
    shot->x = 320;
    shot->y = 240;
    shot->vx = 300;
    shot->energy = 1e6f;
    shot->depth = 1;
    animation_entity* blast = new animation_entity();
    blast->owner = &s;
    blast->duration = 500;
    blast->frame_count = 4;
    target_entity* target = new target_entity();
    target->owner = &s;
    target->x = 1e30f;
    target->y = -1e30f;
    target->vx = 1e38f;
    target->energy = 1e9f;
    target->depth = 2;
    s.insert(shot);
    s.insert(blast);
    s.insert(target);
    add(1, 0);
    s.frame_time = 10.0f;
    s.input.clock += 10000;
    s.update_all();
    EXPECT_EQ(shot->alive, 0);
    EXPECT_FLOAT_EQ(shot->x, 3320.0f);
    EXPECT_EQ(blast->alive, 0);
    EXPECT_EQ(target->alive, 0) << "thrown to infinity, it is off screen";
    ring_ids(s);
    s.draw_all();
    s.update_all();
    EXPECT_EQ(ring_ids(s), std::vector<int>({1}));
}

// A scene that counts its frames and remembers their times.
class counting_scene : public scene {
public:
    int run_frame() override {
        times.push_back(frame_time);
        events.push_back(engine_ctx().current_event.type);
        return 1;
    }
    std::vector<float> times;
    std::vector<int> events;
};

TEST_F(scene_test, run_ends_after_the_pass_that_takes_the_quit_event) {
    counting_scene c;
    c.finished = 1;  // left over: run starts afresh
    fake.tick_step = 0;
    fake.clock = 1000;
    fake.push_key_down(SDLK_a);
    fake.push_quit();
    // The first two passes poll the key and the quit; each frame is 0 ms as
    // the fake clock only moves when told.
    EXPECT_EQ(c.run(), 1);
    EXPECT_EQ(c.finished, 1);
    EXPECT_EQ(c.events, std::vector<int>({SDL_KEYDOWN, SDL_QUIT}));
    ASSERT_EQ(c.times.size(), 2u);
    EXPECT_FLOAT_EQ(c.times[0], 0.0f);
}

TEST_F(scene_test, run_measures_frame_time_and_marks_empty_polls) {
    fake.clock = 0;
    fake.tick_step = 20;  // each tick reading is 20 ms after the last
    // No quit event: the third frame sets finished itself.
    class stopping_scene : public counting_scene {
    public:
        int run_frame() override {
            counting_scene::run_frame();
            if (times.size() == 3)
                finished = 1;
            return 1;
        }
    } stopper;
    EXPECT_EQ(stopper.run(), 1);
    EXPECT_EQ(stopper.events, std::vector<int>({SDL_NOEVENT, SDL_NOEVENT, SDL_NOEVENT}));
    ASSERT_EQ(stopper.times.size(), 3u);
    // Start read, then per pass: one reading for the time, one for the new start.
    for (float t : stopper.times)
        EXPECT_FLOAT_EQ(t, 0.02f);
    // The clock entities age by follows the second reading of each pass.
    EXPECT_EQ(stopper.input.clock, 120u);
    EXPECT_EQ(scene().run_frame(), 1) << "the base frame does nothing and returns 1";
}

}  // namespace
