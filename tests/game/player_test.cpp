// The player: keys and glide, the spray and its gates and sound, bombs and
// their reach, and the direction frame it draws.
#include <math.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "game/chaser.h"
#include "game/crosser.h"
#include "game_fixture.h"

namespace {

class player_test : public game_test {
protected:
    // Random numbers for `sprays` sprays whose offsets are all (-2, -2).
    void no_centre_offsets(int sprays = 1) {
        for (int i = 0; i < 20 * sprays; ++i)
            fake.random_values.push_back(0);
    }
    void point(int x, int y, uint8_t buttons) {
        fake.mouse_x = x;
        fake.mouse_y = y;
        fake.mouse_buttons = buttons;
    }
    int halts_of(int channel) const {
        int n = 0;
        for (int c : fake.halts)
            n += c == channel;
        return n;
    }
};

// The pointer must be more than 70 pixels away, measured from the exact
// (float) position of the figure.
struct spray_distance_case {
    const char* name;
    float player_x;
    int mouse_x, mouse_y;
    int shots;
};
void PrintTo(const spray_distance_case& c, std::ostream* os) {
    *os << c.name;
}
class spray_distance : public player_test,
                       public ::testing::WithParamInterface<spray_distance_case> {};

TEST_P(spray_distance, sprays_only_beyond_70_pixels) {
    const spray_distance_case& c = GetParam();
    player.x = c.player_x;
    no_centre_offsets();
    point(c.mouse_x, c.mouse_y, 1);
    update_player();
    EXPECT_EQ(count_kind(kind_moving), c.shots);
    if (c.shots) {
        EXPECT_EQ(player.next_fire_time, 1010u);
        EXPECT_EQ(halts_of(1), 0);
    } else {
        EXPECT_EQ(player.next_fire_time, 0u);
        EXPECT_EQ(halts_of(1), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, spray_distance,
    ::testing::Values(spray_distance_case{"exactly_70", 320.0f, 390, 240, 0},
                      spray_distance_case{"at_70_5", 319.5f, 390, 240, 10},
                      spray_distance_case{"diagonal_42_56_is_70", 320.0f, 362, 296, 0},
                      spray_distance_case{"on_the_figure", 320.0f, 320, 240, 0},
                      spray_distance_case{"far_away", 320.0f, 20, 20, 10}),
    case_name());

// Only the left button alone sprays, only the right one alone bombs; every
// other mask does nothing and silences the spray loop.
struct mask_case {
    const char* name;
    uint8_t mask;
    int shots, blasts, bombs_left, spray_halts;
};
void PrintTo(const mask_case& c, std::ostream* os) {
    *os << c.name;
}
class button_mask : public player_test, public ::testing::WithParamInterface<mask_case> {};

TEST_P(button_mask, fires_only_for_one_button_alone) {
    const mask_case& c = GetParam();
    no_centre_offsets();
    point(500, 100, c.mask);
    update_player();
    EXPECT_EQ(count_kind(kind_moving), c.shots);
    EXPECT_EQ(count_kind(kind_animation), c.blasts);
    EXPECT_EQ(player.bombs, c.bombs_left);
    EXPECT_EQ(halts_of(1), c.spray_halts);
}

INSTANTIATE_TEST_SUITE_P(cases, button_mask,
                         ::testing::Values(mask_case{"none", 0, 0, 0, 3, 1},
                                           mask_case{"left", 1, 10, 0, 3, 0},
                                           mask_case{"middle", 2, 0, 0, 3, 1},
                                           mask_case{"left_and_middle", 3, 0, 0, 3, 1},
                                           mask_case{"right", 4, 0, 1, 2, 1},
                                           mask_case{"left_and_right", 5, 0, 0, 3, 1}),
                         case_name());

// One weapon's gate holds the other back too: 10 ms after a spray, 500 ms
// after a bomb; the next shot comes only once the clock is past the gate.
struct gate_case {
    const char* name;
    uint8_t first, second;  // button masks of the two frames
    uint32_t gap;           // ms between them
    bool second_fires;
};
void PrintTo(const gate_case& c, std::ostream* os) {
    *os << c.name;
}
class fire_gate : public player_test, public ::testing::WithParamInterface<gate_case> {};

TEST_P(fire_gate, waits_for_the_previous_weapon) {
    const gate_case& c = GetParam();
    no_centre_offsets(2);
    point(500, 100, c.first);
    update_player();
    const int shots = count_kind(kind_moving);
    const int blasts = count_kind(kind_animation);
    const int bombs = player.bombs;
    const size_t halts = fake.halts.size();
    set_clock(fake.clock + c.gap);
    point(500, 100, c.second);
    update_player();
    const int fired = count_kind(kind_moving) - shots + count_kind(kind_animation) - blasts;
    EXPECT_EQ(fired > 0, c.second_fires);
    if (c.second == 4) {
        EXPECT_EQ(player.bombs, c.second_fires ? bombs - 1 : bombs);
    } else {
        // A spray held back by the gate silences the loop for that frame.
        EXPECT_EQ(fake.halts.size() - halts, c.second_fires ? 0u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, fire_gate,
                         ::testing::Values(gate_case{"spray_after_spray_10ms", 1, 1, 10, false},
                                           gate_case{"spray_after_spray_11ms", 1, 1, 11, true},
                                           gate_case{"bomb_after_spray_10ms", 1, 4, 10, false},
                                           gate_case{"bomb_after_spray_11ms", 1, 4, 11, true},
                                           gate_case{"spray_after_bomb_500ms", 4, 1, 500, false},
                                           gate_case{"spray_after_bomb_501ms", 4, 1, 501, true},
                                           gate_case{"bomb_after_bomb_500ms", 4, 4, 500, false},
                                           gate_case{"bomb_after_bomb_501ms", 4, 4, 501, true}),
                         case_name());

TEST_F(player_test, fire_gate_needs_the_clock_strictly_past_it) {
    // next_fire_time is not reset between games: at the same tick nothing fires.
    player.next_fire_time = 1000;
    point(500, 100, 1);
    update_player();
    EXPECT_EQ(count_kind(kind_moving), 0);
}

TEST_F(player_test, bomb_needs_one_in_stock) {
    player.bombs = 0;
    point(500, 100, 4);
    update_player();
    EXPECT_EQ(game.ring, nullptr);
    EXPECT_TRUE(fake.plays.empty());
    // A refused bomb sets no gate: a spray in the same millisecond goes off.
    no_centre_offsets();
    point(500, 100, 1);
    update_player();
    EXPECT_EQ(count_kind(kind_moving), 10);
    game.clear();

    player.bombs = 1;
    set_clock(fake.clock + 11);
    point(500, 100, 4);
    update_player();
    EXPECT_EQ(player.bombs, 0);
    EXPECT_EQ(count_kind(kind_animation), 1);
    EXPECT_EQ(plays_of(snd_bomb, 3), 1);
}

// The blast shows where the pointer was, its four frames of 125 ms each
// (frames of 64 x 64 pixels, centred there), over the bonuses and under the
// enemies, and is gone after 500 ms; the HUD shows one bomb less.
TEST_F(player_test, a_bomb_shows_its_blast_at_the_pointer_for_half_a_second) {
    const Uint8 rgb[4][3] = {{248, 0, 0}, {0, 252, 0}, {120, 120, 120}, {248, 252, 248}};
    uint32_t shown[4];
    for (int k = 0; k < 4; ++k) {
        SDL_Surface* strip = engine_ctx().images[img_blast];
        SDL_Rect r = {static_cast<Sint16>(64 * k), 0, 64, 64};
        SDL_FillRect(strip, &r, SDL_MapRGB(strip->format, rgb[k][0], rgb[k][1], rgb[k][2]));
        shown[k] = SDL_MapRGB(engine_ctx().screen->format, rgb[k][0], rgb[k][1], rgb[k][2]);
    }
    game.enemy_count = 1000;  // no chaser comes in
    add_bonus(470, 70, 0);
    // A chaser at the blast's corner, out of its reach (25 + 10 pixels): drawn
    // over the blast, and it walks on.
    add_chaser(530, 130);
    point(500, 100, 4);
    frame();  // the drop, at 1020
    point(500, 100, 0);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 500, 100), shown[0]);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 468, 68), shown[0]) << "over the bonus";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 520, 125), color(color_chaser_walk))
        << "under the chaser";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 531, 68), shown[0]);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 468, 131), shown[0]);
    EXPECT_NE(read_pixel(engine_ctx().screen, 467, 68), shown[0]);
    EXPECT_NE(read_pixel(engine_ctx().screen, 468, 67), shown[0]);
    EXPECT_NE(read_pixel(engine_ctx().screen, 532, 68), shown[0]);
    EXPECT_NE(read_pixel(engine_ctx().screen, 468, 132), shown[0]);
    // Two bomb icons left, at 20 and 36.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 36 + 15, 40 + 15), color(color_bomb_icon));
    EXPECT_NE(read_pixel(engine_ctx().screen, 52, 40), color(color_bomb_icon));

    const struct {
        uint32_t ms;  // moved on by this, then a frame
        int frame;    // -1: gone
    } steps[] = {{124, 0}, {1, 1}, {125, 2}, {124, 2}, {1, 3}, {124, 3}, {1, -1}};
    uint32_t age = 0;
    for (const auto& step : steps) {
        frame(step.ms);
        age += step.ms;
        if (step.frame >= 0) {
            EXPECT_EQ(read_pixel(engine_ctx().screen, 500, 100), shown[step.frame]) << age << " ms";
        } else {
            EXPECT_EQ(read_pixel(engine_ctx().screen, 500, 100), color(color_playfield))
                << age << " ms";
        }
    }
    const chaser* walker = static_cast<const chaser*>(game.first_target());
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->alive, 1);
}

// Held keys set 150 pixels per second, less the 5 of the slow-down; W then S,
// D then A are tested in that order, so S and A win.
struct key_case {
    const char* name;
    std::vector<SDLKey> keys;
    float vx, vy;
};
void PrintTo(const key_case& c, std::ostream* os) {
    *os << c.name;
}
class walking : public player_test, public ::testing::WithParamInterface<key_case> {};

TEST_P(walking, later_keys_win) {
    const key_case& c = GetParam();
    for (SDLKey k : c.keys)
        fake.keys[k] = 1;
    update_player();
    EXPECT_EQ(player.vx, c.vx);
    EXPECT_EQ(player.vy, c.vy);
    EXPECT_FLOAT_EQ(player.x, 320.0f + c.vx * 0.02f);
    EXPECT_FLOAT_EQ(player.y, 240.0f + c.vy * 0.02f);
}

INSTANTIATE_TEST_SUITE_P(cases, walking,
                         ::testing::Values(key_case{"none", {}, 0, 0},
                                           key_case{"w", {SDLK_w}, 0, -145},
                                           key_case{"s", {SDLK_s}, 0, 145},
                                           key_case{"d", {SDLK_d}, 145, 0},
                                           key_case{"a", {SDLK_a}, -145, 0},
                                           key_case{"w_and_s_go_down", {SDLK_w, SDLK_s}, 0, 145},
                                           key_case{"a_and_d_go_left", {SDLK_d, SDLK_a}, -145, 0},
                                           key_case{"w_and_d", {SDLK_w, SDLK_d}, 145, -145}),
                         case_name());

TEST_F(player_test, glides_after_the_key_is_released) {
    // One second of D at 50 frames a second: 145 pixels, as at any rate.
    fake.keys[SDLK_d] = 1;
    for (int i = 0; i < 50; ++i)
        update_player();
    EXPECT_NEAR(player.x, 320.0f + 145.0f, 1e-3);

    // Released, the speed steps down by 5 every 1/60 s (300 pixels per second
    // per second), not every frame: 140, 135, ... 5 for 1/60 s each, then 0.
    // A frame of 20 ms holds one or two steps; after frame k, ceil(1.2 k)
    // steps have come. The glide is 2030/60 pixels long and over within 24
    // frames, as at 60 frames a second (within 28).
    fake.keys[SDLK_d] = 0;
    const float released_at = player.x;
    for (int k = 1; k <= 24; ++k) {
        update_player();
        const int steps = (6 * k + 4) / 5;
        const float v = steps < 29 ? 145.0f - 5.0f * steps : 0.0f;
        ASSERT_EQ(player.vx, v) << "frame " << k;
    }
    EXPECT_NEAR(player.x - released_at, 2030.0f / 60.0f, 1e-3);
    update_player();
    EXPECT_EQ(player.vx, 0.0f);
    EXPECT_NEAR(player.x - released_at, 2030.0f / 60.0f, 1e-3);

    // The other way round, to the left, the glide also ends at 0.
    player.vx = -7.0f;
    update_player();
    EXPECT_EQ(player.vx, 0.0f);
}

// The speed steps come 60 times a second of frame time whatever the frames:
// at 60 a second one a frame, exactly the rule per frame; at 30 two a frame,
// at 120 one every other frame; and the figure is where it would be at 60 at
// every shared moment. (Frames of whole milliseconds, as the game has them,
// are in the frame-rate table of frame_rate_test.cpp.)
TEST_F(player_test, speed_steps_keep_to_60_a_second_at_any_frame_rate) {
    struct rate {
        int frames;  // frames a second, of the same length each
    } rates[] = {{60}, {30}, {120}};
    std::vector<float> at_60;  // x every 1/30 s at 60 frames a second
    for (const rate& r : rates) {
        game.reset_game(nullptr);
        game.frame_time = 1.0f / r.frames;
        std::vector<float> path;
        for (int i = 0; i < r.frames; ++i) {
            // D for the first half second, then the glide.
            fake.keys[SDLK_d] = i < r.frames / 2 ? 1 : 0;
            update_player();
            if (r.frames == 60) {
                // The rule per frame: held 150 - 5, then 5 less a frame.
                const float want = i < 30 ? 145.0f : (i < 58 ? 140.0f - 5.0f * (i - 30) : 0.0f);
                ASSERT_EQ(player.vx, want) << "frame " << i;
            }
            if ((i + 1) % (r.frames / 30) == 0)
                path.push_back(player.x);
        }
        if (r.frames == 60)
            at_60 = path;
        ASSERT_EQ(path.size(), at_60.size());
        for (size_t j = 0; j < path.size(); ++j)
            EXPECT_NEAR(path[j], at_60[j], 1e-3)
                << r.frames << " frames a second, at " << j << "/30 s";
    }
}

TEST_F(player_test, stays_on_the_screen) {
    struct {
        float x, y, vx, vy, want_x, want_y;
    } cases[] = {
        {12, 12, -150, -150, 10, 10},
        {628, 468, 150, 150, 630, 470},
        {-50, 900, 0, 0, 10, 470},
        {5000, -5000, 0, 0, 630, 10},
    };
    for (const auto& c : cases) {
        player.x = c.x;
        player.y = c.y;
        player.vx = c.vx;
        player.vy = c.vy;
        game.frame_time = 1.0f;
        update_player();
        EXPECT_EQ(player.x, c.want_x);
        EXPECT_EQ(player.y, c.want_y);
    }
}

// The figure faces the pointer: truncated degrees counter-clockwise from the
// right, 24 frames of 15 degrees 50 pixels apart in the strip.
struct angle_case {
    const char* name;
    int dx, dy;  // pointer relative to the figure's centre
    int frame;
};
void PrintTo(const angle_case& c, std::ostream* os) {
    *os << c.name;
}
class facing : public player_test, public ::testing::WithParamInterface<angle_case> {};

TEST_P(facing, draws_the_frame_towards_the_pointer) {
    const angle_case& c = GetParam();
    // Off-pixel centre: the top-left is (320.7 - 20, 240.4 - 20) truncated.
    player.x = 320.7f;
    player.y = 240.4f;
    point(320 + c.dx, 240 + c.dy, 0);
    EXPECT_EQ(direction_frame(player.x, player.y, fake.mouse_x, fake.mouse_y), c.frame);
    read_input();
    player.draw();
    EXPECT_EQ(column_of(engine_ctx().screen, 300, 220), 50 * c.frame);
    EXPECT_EQ(column_of(engine_ctx().screen, 339, 259), 50 * c.frame + 39);
    EXPECT_EQ(column_of(engine_ctx().screen, 299, 220), -1);
    EXPECT_EQ(column_of(engine_ctx().screen, 300, 219), -1);
    EXPECT_EQ(column_of(engine_ctx().screen, 340, 259), -1);
    EXPECT_EQ(column_of(engine_ctx().screen, 339, 260), -1);
}

INSTANTIATE_TEST_SUITE_P(cases, facing,
                         ::testing::Values(angle_case{"right", 100, 0, 0},
                                           angle_case{"straight_above", 0, -100, 6},
                                           angle_case{"left", -100, 0, 12},
                                           angle_case{"straight_below", 0, 100, 18},
                                           angle_case{"at_353_degrees", 100, 13, 0},
                                           angle_case{"at_352_degrees", 100, 15, 23},
                                           angle_case{"at_7_degrees", 100, -13, 0},
                                           angle_case{"at_8_degrees", 100, -15, 1},
                                           angle_case{"up_left_135", -100, -100, 9}),
                         case_name());

TEST_F(player_test, frame_rule_uses_single_precision_pi) {
    // Straight above and below come out as 89 and -89 (271): the truncation
    // meets the float pi exactly there.
    EXPECT_EQ(direction_frame(100.0f, 100.0f, 100, 0), 6);
    EXPECT_EQ(direction_frame(100.0f, 100.0f, 100, 200), 18);
    // A pointer on the centre: angle 0, frame 0.
    EXPECT_EQ(direction_frame(100.0f, 100.0f, 100, 100), 0);
}

// Volume and panning of the spray loop follow the pointer's x.
struct sound_case {
    int mouse_x;
    int volume, left, right;
};
void PrintTo(const sound_case& c, std::ostream* os) {
    *os << "x " << c.mouse_x;
}
class spray_sound : public player_test, public ::testing::WithParamInterface<sound_case> {};

TEST_P(spray_sound, follows_the_pointer) {
    const sound_case& c = GetParam();
    no_centre_offsets();
    point(c.mouse_x, 50, 1);
    update_player();
    ASSERT_EQ(fake.volumes.size(), 1u);
    EXPECT_EQ(fake.volumes[0].first, c.volume);
    ASSERT_EQ(fake.pannings.size(), 1u);
    EXPECT_EQ(fake.pannings[0].first, 1);
    EXPECT_EQ(fake.pannings[0].second.first, c.left);
    EXPECT_EQ(fake.pannings[0].second.second, c.right);
}

INSTANTIATE_TEST_SUITE_P(cases, spray_sound,
                         ::testing::Values(sound_case{0, 64, 128, 28}, sound_case{320, 128, 78, 78},
                                           sound_case{639, 65, 29, 127},
                                           sound_case{160, 96, 103, 53}),
                         [](const auto& info) {
                             return "x_" + std::to_string(info.param.mouse_x);
                         });

TEST_F(player_test, spray_loop_starts_once_and_stops_with_the_spray) {
    no_centre_offsets(2);
    point(500, 100, 1);
    update_player();
    ASSERT_EQ(fake.plays.size(), 1u);
    EXPECT_EQ(fake.plays[0].channel, 1);
    EXPECT_EQ(slot_of(fake.plays[0].chunk), snd_spray);
    EXPECT_EQ(fake.plays[0].loops, -1);

    // Still playing: the next spray only moves the sound.
    set_clock(fake.clock + 11);
    update_player();
    EXPECT_EQ(fake.plays.size(), 1u);
    EXPECT_EQ(fake.volumes.size(), 2u);
    EXPECT_TRUE(fake.halts.empty());

    // Released: halted in every such frame.
    point(500, 100, 0);
    update_player();
    update_player();
    EXPECT_EQ(halts_of(1), 2);
}

TEST_F(player_test, silent_without_audio) {
    engine_ctx().audio_ok = 0;
    no_centre_offsets();
    point(500, 100, 1);
    update_player();
    EXPECT_EQ(count_kind(kind_moving), 10);
    point(500, 100, 0);
    update_player();
    set_clock(fake.clock + 1000);
    point(500, 100, 4);
    update_player();
    EXPECT_EQ(count_kind(kind_animation), 1);
    EXPECT_TRUE(fake.plays.empty());
    EXPECT_TRUE(fake.halts.empty());
    EXPECT_TRUE(fake.volumes.empty());
    EXPECT_TRUE(fake.pannings.empty());
}

TEST_F(player_test, spray_shots_head_for_the_grid_around_the_pointer) {
    // Pairs (r1, r2): r2 picks the x offset, r1 the y offset, each mod 5 - 2.
    // The pair (2, 2) aims at the pointer itself and makes no shot.
    fake.random_values = {2, 2, 4, 0, 0, 4, 10, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    spray(game, 200, 100);
    ASSERT_EQ(count_kind(kind_moving), 9);
    moving_entity* first = static_cast<moving_entity*>(game.ring->next);
    moving_entity* second = static_cast<moving_entity*>(first->next);
    moving_entity* third = static_cast<moving_entity*>(second->next);
    const float d = 40.0f / sqrtf(2.0f);
    EXPECT_FLOAT_EQ(first->vx, -d);  // towards (198, 102)
    EXPECT_FLOAT_EQ(first->vy, d);
    EXPECT_FLOAT_EQ(second->vx, d);  // towards (202, 98)
    EXPECT_FLOAT_EQ(second->vy, -d);
    EXPECT_FLOAT_EQ(third->vx, -d);  // 10 and 15 leave 0 mod 5: towards (198, 98)
    EXPECT_FLOAT_EQ(third->vy, -d);
    EXPECT_EQ(first->x, 200.0f);
    EXPECT_EQ(first->y, 100.0f);
}

// A shot flies from its start towards its target at its speed, drawn where
// it is, and lives its lifetime out; no target, no shot.
TEST_F(player_test, a_shot_flies_towards_its_target_for_its_lifetime) {
    game.enemy_count = 1000;  // no chasers here
    EXPECT_EQ(add_shot(game, 100, 100, 100, 100, 40, 500), 0);
    EXPECT_EQ(game.ring, nullptr);
    // Towards (103, 104): 3-4-5, so 24 and 32 pixels a second.
    ASSERT_EQ(add_shot(game, 100, 100, 103, 104, 40, 500), 1);
    for (int i = 0; i < 5; ++i)
        frame(100);
    // At 500 ms about (112, 116): its 5 x 5 square around there.
    for (int d : {-1, 1}) {
        EXPECT_EQ(read_pixel(engine_ctx().screen, 112 + d, 116 + d), color(color_shot)) << d;
        EXPECT_NE(read_pixel(engine_ctx().screen, 112 + 4 * d, 116), color(color_shot)) << d;
        EXPECT_NE(read_pixel(engine_ctx().screen, 112, 116 + 4 * d), color(color_shot)) << d;
    }
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, 100), color(color_playfield))
        << "it left its start";
    const entity* shot = game.ring;
    EXPECT_NEAR(shot->x, 112.0f, 1e-3);
    EXPECT_NEAR(shot->y, 116.0f, 1e-3);
    frame(1);
    EXPECT_EQ(count_kind(kind_moving), 0) << "gone after 500 ms";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 112, 116), color(color_playfield));
}

// A shot that reaches a chaser takes frame_time x 20 of its energy and is
// gone; a shot that passes by leaves it alone.
TEST_F(player_test, a_shot_that_reaches_a_chaser_hurts_it_and_is_gone) {
    game.enemy_count = 1000;
    // The chaser walks at the figure (at the centre) from straight above it;
    // one shot rises to meet it, one climbs 30 pixels to its side.
    chaser* target = add_chaser(320, 100);
    add_shot(game, 320, 200, 320, 0, 40, 2000);
    add_shot(game, 350, 200, 350, 0, 40, 2000);
    int frames = 0;
    while (target->energy == 20.0f && frames < 100) {
        frame(20);
        ++frames;
    }
    // After frame n the shot has risen 0.8 n pixels and the chaser, which
    // moves after it, come down n - 1: 101 - 1.8 n apart, within the 12 of
    // their radii from frame 50 on.
    EXPECT_EQ(frames, 50);
    EXPECT_FLOAT_EQ(target->energy, 20.0f - 0.02f * 20.0f);
    frame(20);
    ASSERT_EQ(count_kind(kind_moving), 1) << "the shot that met the chaser is gone";
    const moving_entity* missed = static_cast<const moving_entity*>(game.ring->next);
    EXPECT_EQ(missed->kind, kind_moving);
    EXPECT_EQ(static_cast<int>(missed->x), 350);
    frame(20);
    EXPECT_FLOAT_EQ(target->energy, 19.6f) << "the other shot passes it by";
}

// A bomb hurts every kind-2 entity whose circle overlaps the blast's 25.
struct reach_case {
    const char* name;
    float distance;
    bool hit;
};
void PrintTo(const reach_case& c, std::ostream* os) {
    *os << c.name;
}
class bomb_reach : public player_test, public ::testing::WithParamInterface<reach_case> {};

TEST_P(bomb_reach, hurts_chasers_within_35_pixels) {
    const reach_case& c = GetParam();
    chaser* target = add_chaser(300.0f + c.distance, 100.0f);
    drop_bomb(game, 300, 100);
    EXPECT_EQ(target->energy, c.hit ? 20.0f - 150.0f : 20.0f);
}

INSTANTIATE_TEST_SUITE_P(cases, bomb_reach,
                         ::testing::Values(reach_case{"at_34", 34.0f, true},
                                           reach_case{"at_34_9", 34.9f, true},
                                           reach_case{"at_35", 35.0f, false},
                                           reach_case{"on_top", 0.0f, true}),
                         case_name());

TEST_F(player_test, bomb_hurts_every_target_in_reach_once) {
    chaser* a = add_chaser(300, 100);
    chaser* b = add_chaser(310, 110, 1);
    crosser* big = add_crosser(360, 100);  // 60 apart: 40 + 25 reaches
    chaser* far = add_chaser(400, 100);
    add_shot(game, 300, 100, 301, 100, 40, 500);
    moving_entity* shot = static_cast<moving_entity*>(game.ring->next);
    drop_bomb(game, 300, 100);
    EXPECT_EQ(a->energy, -130.0f);
    EXPECT_EQ(b->energy, -120.0f);
    EXPECT_EQ(big->energy, 1850.0f);
    EXPECT_EQ(far->energy, 20.0f);
    EXPECT_EQ(shot->energy, 500.0f);  // shots are kind 1: untouched
    // Nothing more while the blast plays.
    set_clock(fake.clock + 100);
    game.frame_time = 0.0f;
    game.update_all();
    EXPECT_EQ(big->energy, 1850.0f);
}

}  // namespace
