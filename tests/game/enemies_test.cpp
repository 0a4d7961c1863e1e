// Chasers, crossers and bonuses: spawning, walking, biting, dying with their
// marks and points, and the bonus rules.
#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "game/bonus.h"
#include "game/chaser.h"
#include "game/crosser.h"
#include "game/spawning.h"
#include "game_fixture.h"

namespace {

// Adds ring walkers to the game fixture. game.ring points at one entity of a circular list, and
// each walk starts at its next and stops after visiting game.ring itself, so every entity is seen
// once and game.ring comes last.
class enemies_test : public game_test {
protected:
    // Counts entities whose dynamic type is chaser, dead ones included since alive is not checked;
    // a null ring gives 0.
    int chasers() const {
        int n = 0;
        if (!game.ring)
            return 0;
        entity* e = game.ring->next;
        for (;;) {
            n += dynamic_cast<chaser*>(e) != nullptr;
            if (e == game.ring)
                break;
            e = e->next;
        }
        return n;
    }
    // Returns the first entity of type T in ring order, starting after game.ring, or null when the
    // ring is empty or holds none.
    template <typename T>
    T* first_of() const {
        if (!game.ring)
            return nullptr;
        entity* e = game.ring->next;
        for (;;) {
            if (T* t = dynamic_cast<T*>(e))
                return t;
            if (e == game.ring)
                return nullptr;
            e = e->next;
        }
    }
    // Reads the playfield image rather than the screen, because that is where bite and death marks
    // are expected to stay.
    uint32_t mark_at(int x, int y) const {
        return read_pixel(engine_ctx().images[img_playfield], x, y);
    }
};

// One more chaser per 100 points, one new chaser a frame.
struct quota_case {
    int score;
    int chasers;
};
void PrintTo(const quota_case& c, std::ostream* os) {
    *os << "score " << c.score;
}
// Each case sets the score and gives the number of chasers expected to be on the field once
// spawning has caught up with it.
class chaser_quota : public enemies_test, public ::testing::WithParamInterface<quota_case> {};

// The cases fit one chaser plus one per full 100 points, so 199 gives 2 and 2000 gives 21. Each
// spawn_enemies call adds at most one chaser, so frame f holds min(f, quota). The five extra
// frames check that nothing comes past the quota.
TEST_P(chaser_quota, grows_with_the_score_one_per_frame) {
    const quota_case& c = GetParam();
    game.score = c.score;
    game.next_crosser_time = 0xffffffffu;  // no crossers here
    for (int frame = 1; frame <= c.chasers + 5; ++frame) {
        spawn_enemies(game);
        ASSERT_EQ(chasers(), frame < c.chasers ? frame : c.chasers) << "frame " << frame;
    }
    // enemy_count is the spawner's own tally, so it ends equal to the quota.
    EXPECT_EQ(game.enemy_count, c.chasers);
}

INSTANTIATE_TEST_SUITE_P(cases, chaser_quota,
                         ::testing::Values(quota_case{0, 1}, quota_case{99, 1}, quota_case{100, 2},
                                           quota_case{199, 2}, quota_case{200, 3},
                                           quota_case{2000, 21}),
                         [](const auto& info) {
                             // Instances are named by score, as score_2000.
                             return "score_" + std::to_string(info.param.score);
                         });

TEST_F(enemies_test, killed_chasers_are_replaced) {
    chaser* c = add_chaser(100, 100);
    spawn_enemies(game);
    EXPECT_EQ(chasers(), 1);
    // Negative energy makes this update kill it. enemy_count drops at once, but the entity stays
    // on the ring until a later update pass, so the replacement spawned next sits beside it.
    c->energy = -1;
    c->update();
    EXPECT_EQ(game.enemy_count, 0);
    spawn_enemies(game);
    EXPECT_EQ(game.enemy_count, 1);
    EXPECT_EQ(chasers(), 2);  // the dead one leaves at the next update pass
}

// Where a chaser enters (80 pixels beyond an edge) and of which kind, from the
// random numbers in the order they are drawn: side, position, edge, variant.
struct entry_case {
    const char* name;
    int score;
    // Numbers queued on the fake platform, consumed in draw order.
    std::vector<int> randoms;
    float x, y;
    // Expected kind: 0 uses the first chaser strip and 1 the next slot.
    int variant;
};
void PrintTo(const entry_case& c, std::ostream* os) {
    *os << c.name;
}
class chaser_entry : public enemies_test, public ::testing::WithParamInterface<entry_case> {};

// The crosser timer is pushed to the uint32 maximum so only chaser draws happen. The queue must
// then be empty, so exactly four numbers are drawn per entering chaser, even below 2000 where the
// variant number does not change the result.
TEST_P(chaser_entry, enters_beyond_an_edge) {
    const entry_case& c = GetParam();
    game.score = c.score;
    game.next_crosser_time = 0xffffffffu;
    fake.random_values.assign(c.randoms.begin(), c.randoms.end());
    spawn_enemies(game);
    EXPECT_TRUE(fake.random_values.empty()) << "every number drawn";
    chaser* ch = first_of<chaser>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->x, c.x);
    EXPECT_EQ(ch->y, c.y);
    EXPECT_EQ(ch->variant, c.variant);
    // The two variants use consecutive image slots.
    EXPECT_EQ(ch->strip, engine_ctx().images[img_chaser + c.variant]);
    // 20 energy for variant 0 and 30 for variant 1.
    EXPECT_EQ(ch->energy, 20.0f + 10.0f * c.variant);
    EXPECT_EQ(ch->frame, 0);
    EXPECT_EQ(ch->frame_count, 2);
    EXPECT_EQ(ch->radius, 10);
    EXPECT_EQ(ch->depth, 2);
    EXPECT_EQ(ch->kind, kind_target);
    EXPECT_EQ(ch->owner, &game);
}

// In these cases position 700 becomes x 60 (700 - 640) and 500 becomes y 20 (500 - 480). Below
// 2000 the variant is always 0. At 2000, 2 gives 0 and 3 gives 1. At 9000, 5 still gives 1, never
// a third kind.
INSTANTIATE_TEST_SUITE_P(
    cases, chaser_entry,
    ::testing::Values(entry_case{"above", 0, {1, 700, 3, 1}, 60, -80, 0},
                      entry_case{"below", 0, {3, 100, 2, 0}, 100, 560, 0},
                      entry_case{"left", 0, {2, 500, 1, 7}, -80, 20, 0},
                      entry_case{"right", 0, {0, 50, 4, 0}, 720, 50, 0},
                      entry_case{"below_2000_always_green", 1999, {0, 50, 4, 1}, 720, 50, 0},
                      entry_case{"at_2000_green", 2000, {0, 50, 4, 2}, 720, 50, 0},
                      entry_case{"at_2000_violet", 2000, {0, 50, 4, 3}, 720, 50, 1},
                      entry_case{"at_9000_at_most_two_kinds", 9000, {0, 50, 4, 5}, 720, 50, 1}),
    case_name());

// Dying: below 0 energy, not at 0.
struct death_case {
    const char* name;
    float energy;
    int variant;
    bool dies;
    // Points added to the score on death.
    int points;
};
void PrintTo(const death_case& c, std::ostream* os) {
    *os << c.name;
}
class chaser_death : public enemies_test, public ::testing::WithParamInterface<death_case> {};

TEST_P(chaser_death, dies_below_zero) {
    const death_case& c = GetParam();
    // A zero frame time keeps the chaser still, so its mark lands where it was placed.
    game.frame_time = 0.0f;
    game.score = 40;
    // Fractional coordinates check that the mark position is truncated, not rounded.
    chaser* ch = add_chaser(100.6f, 50.2f, c.variant);
    ch->energy = c.energy;
    game.update_all();
    // The alive flag falls in the same pass that sees the negative energy.
    EXPECT_EQ(ch->alive, c.dies ? 0 : 1);
    EXPECT_EQ(game.score, 40 + c.points);
    EXPECT_EQ(game.enemy_count, c.dies ? 0 : 1);
    EXPECT_EQ(plays_of(snd_enemy_death, 4), c.dies ? 1 : 0);
    // The death mark: frame 1 of its strip, centred on it (85, 35 truncated).
    const uint32_t mark = color(c.variant ? color_violet_mark : color_chaser_mark);
    // The mark spans 30 x 30 pixels, 85..114 by 35..64. The pixels just left of it, right of it
    // and below it stay playfield colour.
    EXPECT_EQ(mark_at(85, 35) == mark, c.dies);
    EXPECT_EQ(mark_at(114, 64) == mark, c.dies);
    EXPECT_EQ(mark_at(84, 35), color(color_playfield));
    EXPECT_EQ(mark_at(115, 64), color(color_playfield));
    EXPECT_EQ(mark_at(85, 65), color(color_playfield));
    // Gone at the next pass.
    game.update_all();
    // The ring becomes null, so the dead chaser was unlinked and nothing else, the player
    // included, is on it.
    EXPECT_EQ(game.ring == nullptr, c.dies);
}

// Energy exactly 0 survives; only a value below 0 kills.
INSTANTIATE_TEST_SUITE_P(cases, chaser_death,
                         ::testing::Values(death_case{"at_zero_lives", 0.0f, 0, false, 0},
                                           death_case{"below_zero_green", -0.01f, 0, true, 20},
                                           death_case{"below_zero_violet", -0.01f, 1, true, 50}),
                         case_name());

TEST_F(enemies_test, chaser_walks_at_the_player) {
    player.x = 320.9f;  // aimed at the truncated position (320, 240)
    player.y = 240.9f;
    chaser* c = add_chaser(100, 240);
    chaser* d = add_chaser(320, 40);
    // 5 pixels in 0.1 s means 50 pixels a second, straight along the line to the player: c moves
    // right and d moves down.
    game.frame_time = 0.1f;
    game.update_all();
    EXPECT_FLOAT_EQ(c->x, 105.0f);
    EXPECT_FLOAT_EQ(c->y, 240.0f);
    EXPECT_FLOAT_EQ(d->x, 320.0f);
    EXPECT_FLOAT_EQ(d->y, 45.0f);
    // Neither chaser is close enough to bite, so energy and sound are untouched.
    EXPECT_EQ(player.energy, 100.0f);
    EXPECT_TRUE(fake.plays.empty());
}

TEST_F(enemies_test, chaser_bites_where_it_stands) {
    // 19.9 pixels apart: touching (10 + 10 > 19.9).
    chaser* c = add_chaser(320, 259.9f);
    // The two numbers offset the bite mark inside the 60-pixel box around the player.
    fake.random_values = {10, 59};
    // Each pass at frame time 0.5 takes 15 energy, so two passes take 100 to 85 to 70.
    game.frame_time = 0.5f;
    game.update_all();
    // A biting chaser does not move.
    EXPECT_EQ(c->x, 320.0f);
    EXPECT_EQ(c->y, 259.9f);
    EXPECT_FLOAT_EQ(player.energy, 85.0f);
    // The bite mark's top-left: (10 + 320 - 30, 59 + 240 - 30).
    EXPECT_EQ(mark_at(300, 269), color(color_bite));
    // The far corner of the 12 x 12 mark: 300 + 11 and 269 + 11.
    EXPECT_EQ(mark_at(311, 280), color(color_bite));
    EXPECT_EQ(mark_at(299, 269), color(color_playfield));
    EXPECT_EQ(mark_at(300, 268), color(color_playfield));
    EXPECT_EQ(plays_of(snd_chaser_bite, 4), 1);

    // While channel 4 still plays, the bite sound is not started again.
    fake.random_values = {0, 0};
    game.update_all();
    EXPECT_EQ(plays_of(snd_chaser_bite, 4), 1);
    EXPECT_FLOAT_EQ(player.energy, 70.0f);
    // Marks channel 4 as idle, so the next bite starts its sound again.
    fake.playing[4] = false;
    game.update_all();
    EXPECT_EQ(plays_of(snd_chaser_bite, 4), 2);

    // 20 pixels apart: not touching, it walks.
    c->y = 260.0f;
    // 0.02 s at 50 pixels a second is 1 pixel toward the player: 260 becomes 259.
    game.frame_time = 0.02f;
    game.update_all();
    EXPECT_FLOAT_EQ(c->y, 259.0f);
}

// A crosser turns once it is more than 200 pixels beyond either side.
struct turn_case {
    const char* name;
    float x, vx;
    bool turns;
};
void PrintTo(const turn_case& c, std::ostream* os) {
    *os << c.name;
}
class crosser_turn : public enemies_test, public ::testing::WithParamInterface<turn_case> {};

// A zero frame time keeps x fixed, so only the turn can change the crosser. On a turn, y is
// redrawn from the queued number: 1234 % 480 is 274. The new frame follows the new direction, 1
// for rightward.
TEST_P(crosser_turn, turns_beyond_200_pixels) {
    const turn_case& c = GetParam();
    game.frame_time = 0.0f;
    crosser* cr = add_crosser(c.x, 100, c.vx);
    const int old_frame = cr->frame;
    fake.random_values = {1234};
    game.update_all();
    EXPECT_EQ(cr->x, c.x);
    if (c.turns) {
        EXPECT_EQ(cr->vx, -c.vx);
        EXPECT_EQ(cr->y, 1234 % 480);
        EXPECT_EQ(cr->frame, c.vx < 0 ? 1 : 0);
    } else {
        EXPECT_EQ(cr->vx, c.vx);
        EXPECT_EQ(cr->y, 100.0f);
        EXPECT_EQ(cr->frame, old_frame);
    }
}

// Both limits are strict. -199.9 and 840 (640 + 200) stay; -200.1 and 840.1 turn.
INSTANTIATE_TEST_SUITE_P(cases, crosser_turn,
                         ::testing::Values(turn_case{"left_at_minus_199_9", -199.9f, -150, false},
                                           turn_case{"left_at_minus_200_1", -200.1f, -150, true},
                                           turn_case{"right_at_840", 840.0f, 150, false},
                                           turn_case{"right_at_840_1", 840.1f, 150, true}),
                         case_name());

TEST_F(enemies_test, crosser_moves_by_its_speed) {
    // The default speed moves it 75 pixels left in 0.5 s, that is -150 pixels a second.
    crosser* cr = add_crosser(840, 100);
    game.frame_time = 0.5f;
    game.update_all();
    EXPECT_FLOAT_EQ(cr->x, 765.0f);
    EXPECT_EQ(cr->y, 100.0f);
}

// A crosser comes above 500 points once its timer has run out; 30 s later
// the next one.
TEST_F(enemies_test, crosser_comes_above_500_every_30_seconds) {
    game.enemy_count = 100;  // no chasers here
    game.score = 500;
    // Exactly 500 is not above 500, so nothing comes and the ring stays empty.
    spawn_enemies(game);
    EXPECT_EQ(game.ring, nullptr);

    game.score = 501;
    fake.random_values = {1000};
    spawn_enemies(game);
    crosser* cr = first_of<crosser>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->x, 840.0f);
    // y is the drawn number modulo 480, here 40.
    EXPECT_EQ(cr->y, 1000 % 480);
    EXPECT_EQ(cr->vx, -150.0f);
    EXPECT_EQ(cr->energy, 2000.0f);
    EXPECT_EQ(cr->radius, 40);
    EXPECT_EQ(cr->frame, 0);
    EXPECT_EQ(cr->frame_count, 3);
    EXPECT_EQ(cr->depth, 3);
    EXPECT_EQ(cr->strip, engine_ctx().images[img_crosser]);
    EXPECT_EQ(cr->kind, kind_target);
    EXPECT_EQ(plays_of(snd_crosser_arrives, 4), 1);
    // The current clock of 1000 plus 30 s.
    EXPECT_EQ(game.next_crosser_time, 31000u);
    EXPECT_EQ(game.enemy_count, 100);  // not a chaser

    // At exactly 31000 nothing comes; the timer must be passed. At 31001 a second crosser comes
    // and the next is due 30 s after that.
    set_clock(31000);
    spawn_enemies(game);
    EXPECT_EQ(count_kind(kind_target), 1);
    set_clock(31001);
    spawn_enemies(game);
    EXPECT_EQ(count_kind(kind_target), 2);
    EXPECT_EQ(game.next_crosser_time, 61001u);
}

TEST_F(enemies_test, crosser_takes_fourteen_bombs) {
    // Presumably the default leftward speed; a zero frame time keeps it over the bomb spot.
    crosser* cr = add_crosser(500, 300);
    game.frame_time = 0.0f;
    for (int i = 0; i < 13; ++i)
        drop_bomb(game, 500, 300);
    // Each bomb takes 150 from 2000 at once: 2000 - 13 x 150 = 50. The fourteenth brings it to
    // -100.
    EXPECT_EQ(cr->energy, 50.0f);
    game.update_all();
    EXPECT_EQ(cr->alive, 1);
    drop_bomb(game, 500, 300);
    game.update_all();
    EXPECT_EQ(cr->alive, 0);
    // A crosser is worth 300 points.
    EXPECT_EQ(game.score, 300);
    EXPECT_EQ(plays_of(snd_enemy_death, 4), 1);
    // Its death mark is frame 2, 90 x 90 around (500, 300).
    EXPECT_EQ(mark_at(455, 255), color(color_crosser_mark));
    EXPECT_EQ(mark_at(544, 344), color(color_crosser_mark));
    EXPECT_EQ(mark_at(454, 255), color(color_playfield));
    EXPECT_EQ(mark_at(545, 344), color(color_playfield));
}

TEST_F(enemies_test, crosser_bites_silently_and_hard) {
    // 40 pixels from the player at (320, 240).
    crosser* cr = add_crosser(360, 240);  // 40 apart: within 40 + 10
    fake.random_values = {0, 0};
    game.frame_time = 0.1f;
    game.update_all();
    EXPECT_EQ(cr->x, 360.0f);
    // One pass at 0.1 s takes half the player's 100 energy.
    EXPECT_FLOAT_EQ(player.energy, 50.0f);
    // With both numbers 0, the bite mark's top-left is (320 - 30, 240 - 30), the same as for a
    // chaser's bite.
    EXPECT_EQ(mark_at(290, 210), color(color_bite));
    // The crosser's bite plays no sound.
    EXPECT_TRUE(fake.plays.empty());
}

// Bonuses: health below 100 gets 50 (at most 100), bombs below 5 get one.
struct bonus_case {
    const char* name;
    int variant;
    float health;
    int bombs;
    // Pixels to the right of the player where the bonus is placed.
    float distance;
    bool taken;
    float health_after;
    int bombs_after;
};
void PrintTo(const bonus_case& c, std::ostream* os) {
    *os << c.name;
}
class bonus_rules : public enemies_test, public ::testing::WithParamInterface<bonus_case> {};

// A bonus the player cannot use stays alive and plays nothing. A taken one plays its own sound on
// channel 2 and no other sound.
TEST_P(bonus_rules, gives_what_the_player_can_use) {
    const bonus_case& c = GetParam();
    player.energy = c.health;
    player.bombs = c.bombs;
    bonus* b = add_bonus(320 + c.distance, 240, c.variant);
    game.update_all();
    EXPECT_EQ(b->alive, c.taken ? 0 : 1);
    EXPECT_EQ(player.energy, c.health_after);
    EXPECT_EQ(player.bombs, c.bombs_after);
    const int sound = c.variant == 0 ? snd_health_bonus : snd_bomb_bonus;
    EXPECT_EQ(plays_of(sound, 2), c.taken ? 1 : 0);
    EXPECT_EQ(fake.plays.size(), c.taken ? 1u : 0u);
}

// Pickup needs a distance below 15, so 14.9 is taken and 15 is not. Health is capped at 100: 99
// becomes 100, 40 becomes 90.
INSTANTIATE_TEST_SUITE_P(
    cases, bonus_rules,
    ::testing::Values(bonus_case{"health_at_99", 0, 99, 3, 0, true, 100, 3},
                      bonus_case{"health_at_100_stays", 0, 100, 3, 0, false, 100, 3},
                      bonus_case{"health_at_40", 0, 40, 3, 0, true, 90, 3},
                      bonus_case{"health_at_50", 0, 50, 3, 0, true, 100, 3},
                      bonus_case{"bomb_at_4", 1, 100, 4, 0, true, 100, 5},
                      bonus_case{"bomb_at_5_stays", 1, 100, 5, 0, false, 100, 5},
                      bonus_case{"bomb_at_0", 1, 30, 0, 0, true, 30, 1},
                      bonus_case{"health_at_14_9_pixels", 0, 40, 3, 14.9f, true, 90, 3},
                      bonus_case{"health_at_15_pixels", 0, 40, 3, 15, false, 40, 3},
                      bonus_case{"bomb_at_15_pixels", 1, 40, 3, 15, false, 40, 3}),
    case_name());

TEST_F(enemies_test, bonus_every_ten_seconds) {
    // Zero makes the bonus due at the current clock of 1000.
    game.next_bonus_time = 0;
    // Four in five give a bomb: variant 1 unless the number is 0 mod 5.
    fake.random_values = {5, 100, 200, 7, 300, 400};
    spawn_bonus(game);
    bonus* b = first_of<bonus>();
    ASSERT_NE(b, nullptr);
    // The first number, 5, is 0 mod 5, so this is the health bonus. Its frame matches its variant,
    // picking the left half of the strip.
    EXPECT_EQ(b->variant, 0);
    EXPECT_EQ(b->frame, 0);
    EXPECT_EQ(b->x, 100.0f);
    EXPECT_EQ(b->y, 200.0f);
    EXPECT_EQ(b->radius, 5);
    EXPECT_EQ(b->frame_count, 2);
    EXPECT_EQ(b->depth, 0);
    EXPECT_EQ(b->kind, kind_plain);
    EXPECT_EQ(b->strip, engine_ctx().images[img_bonus]);
    // 1000 plus 10 s.
    EXPECT_EQ(game.next_bonus_time, 11000u);
    EXPECT_EQ(plays_of(snd_bonus_arrives, 2), 1);

    // As with crossers, the bonus comes only once the clock has passed the timer, not when it
    // equals it.
    set_clock(11000);
    spawn_bonus(game);
    EXPECT_EQ(count_kind(kind_plain), 1);
    set_clock(11001);
    spawn_bonus(game);
    ASSERT_EQ(count_kind(kind_plain), 2);
    bonus* second = static_cast<bonus*>(game.ring);  // depth 0 goes last among equals
    // 7 is not 0 mod 5, so the second bonus gives a bomb and shows frame 1.
    EXPECT_EQ(second->variant, 1);
    EXPECT_EQ(second->frame, 1);
    EXPECT_EQ(second->x, 300.0f);
    EXPECT_EQ(second->y, 400.0f);
}

}  // namespace
