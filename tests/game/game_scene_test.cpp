// The game frame: its order, the HUD, game over, a new game after the last
// one, empty catalogue slots, very long frames, and a whole seeded game.
#include <math.h>
#include <string.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/frame_reader.h"
#include "game/bonus.h"
#include "game/chaser.h"
#include "game/crosser.h"
#include "game/spawning.h"
#include "game_fixture.h"
#include "gfx/font.h"

namespace {

class game_scene_test : public game_test {
protected:
    uint32_t green() const { return SDL_MapRGB(engine_ctx().screen->format, 0, 150, 0); }
    // The first pixel of the rectangle that is not the playfield, or 0.
    uint32_t ink_in(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = read_pixel(engine_ctx().screen, x, y);
                if (p != color(color_playfield))
                    return p;
            }
        return 0;
    }
    void quiet_field() {
        // No chaser comes near and no bonus is due: only the HUD and the
        // player are on the screen.
        game.enemy_count = 1000;
    }
};

// After a lost game, reset_game makes the next frame show a new game: the
// figure at the centre, standing, facing the pointer; a full bar, three bombs
// and a score of 0; nothing of the old game on the field, a first chaser on
// its way; the camera back at 0; and the figure as big as ever for the bites.
TEST_F(game_scene_test, reset_after_a_lost_game_shows_a_new_one) {
    block_font blocks(6, 12);
    game.score = 700;
    game.finished = 1;
    game.camera_x = 5;
    game.camera_y = -5;
    game.enemy_count = 1000;  // as many counted as would keep new chasers away
    add_chaser(100, 400);
    add_bonus(200, 400, 1);
    player.x = 3;
    player.y = 4;
    player.vx = 150;
    player.vy = -150;
    player.energy = -7;
    player.bombs = 0;
    player.strip = nullptr;
    player.radius = 1;
    int row = 4;
    EXPECT_EQ(game.reset_game(&row), 1);
    EXPECT_EQ(row, -1) << "no row of the table is highlighted any more";

    fake.mouse_x = 420;  // right of the centre: the figure faces right, frame 0
    fake.mouse_y = 240;
    frame();
    EXPECT_EQ(game.finished, 0);
    EXPECT_EQ(plays_of(snd_game_over, 2), 0);
    // The figure centred on (320, 240): its 40 x 40 frame from (300, 220).
    EXPECT_EQ(column_of(engine_ctx().screen, 300, 220), 0);
    EXPECT_EQ(column_of(engine_ctx().screen, 339, 259), 39);
    EXPECT_EQ(column_of(engine_ctx().screen, 299, 220), -1);
    EXPECT_EQ(column_of(engine_ctx().screen, 340, 259), -1);
    // The HUD: the bar 100 long, three bomb icons, "score 0" (7 characters).
    EXPECT_EQ(read_pixel(engine_ctx().screen, 179, 15), green());
    EXPECT_NE(read_pixel(engine_ctx().screen, 180, 15), green());
    for (int x : {20, 36, 52})
        EXPECT_EQ(read_pixel(engine_ctx().screen, x, 40), color(color_bomb_icon)) << x;
    EXPECT_NE(read_pixel(engine_ctx().screen, 68, 40), color(color_bomb_icon));
    EXPECT_NE(read_pixel(engine_ctx().screen, 520 + 6 * 6 + 2, 15), color(color_playfield));
    EXPECT_EQ(ink_in(520 + 7 * 6, 10, 640, 24), 0u);
    // The old chaser and bonus are gone; the new game's first chaser comes.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, 400), color(color_playfield));
    EXPECT_EQ(read_pixel(engine_ctx().screen, 200, 400), color(color_playfield));
    EXPECT_EQ(count_kind(kind_plain), 0);
    EXPECT_EQ(count_kind(kind_target), 1);

    // Without a camera offset a health bonus at (500, 100) shows its 18 x 18
    // frame from (491, 91).
    add_bonus(500, 100, 0);
    // A chaser 15 pixels from the centre touches a figure of radius 10.
    add_chaser(335, 240);
    frame();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 491, 91), color(color_bonus_health));
    EXPECT_NE(read_pixel(engine_ctx().screen, 490, 91), color(color_bonus_health));
    EXPECT_NE(read_pixel(engine_ctx().screen, 491, 90), color(color_bonus_health));
    EXPECT_EQ(column_of(engine_ctx().screen, 300, 220), 0) << "still standing";
    // 20 ms of bite: 99.4 health, a bar of 99.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 178, 15), green());
    EXPECT_NE(read_pixel(engine_ctx().screen, 179, 15), green());
}

// What runs on across games runs on through reset_game: the fire gate, the
// crosser timer and the bonus timer hold back their first spray, crosser and
// bonus until their time; a speed step is due at once.
TEST_F(game_scene_test, reset_keeps_the_timers_that_run_across_games) {
    player.next_fire_time = 2000;
    game.next_crosser_time = 3000;
    game.next_bonus_time = 3000;
    player.step_wait = 999;
    player.owner = nullptr;
    game.reset_game(nullptr);
    game.score = 600;         // crossers may come
    game.enemy_count = 1000;  // chasers may not
    fake.mouse_x = 500;
    fake.mouse_y = 100;
    fake.mouse_buttons = 1;
    fake.keys[SDLK_d] = 1;

    frame();  // at 1020
    EXPECT_EQ(count_kind(kind_moving), 0) << "the fire gate holds";
    EXPECT_EQ(count_kind(kind_target), 0) << "no crosser";
    EXPECT_EQ(count_kind(kind_plain), 0) << "no bonus";
    // A step at once: 145 pixels a second of D for 20 ms puts the figure's
    // left edge at 322.9 - 20, truncated.
    EXPECT_GE(column_of(engine_ctx().screen, 302, 240), 0);
    EXPECT_EQ(column_of(engine_ctx().screen, 301, 240), -1);

    fake.keys[SDLK_d] = 0;
    set_clock(1980);
    frame();  // at 2000: the gate needs the clock past it
    EXPECT_EQ(count_kind(kind_moving), 0);
    frame(1);
    EXPECT_GT(count_kind(kind_moving), 0) << "the spray starts once the gate has passed";
    EXPECT_EQ(count_kind(kind_target), 0);

    set_clock(2990);
    frame(11);  // at 3001
    EXPECT_EQ(count_kind(kind_target), 1) << "the crosser comes";
    EXPECT_EQ(count_kind(kind_plain), 1) << "and the bonus";
}

// Health 0 or less at the end of a frame ends the game with the sound and the
// pause; anything above does not, even when its bar is too short to draw.
struct ending_case {
    const char* name;
    float health;
    bool over;
    int bar_end;  // first column after the bar (80: no bar)
};
void PrintTo(const ending_case& c, std::ostream* os) {
    *os << c.name;
}
class game_ending : public game_scene_test, public ::testing::WithParamInterface<ending_case> {};

TEST_P(game_ending, ends_at_zero_health) {
    const ending_case& c = GetParam();
    quiet_field();
    player.energy = c.health;
    frame();
    EXPECT_EQ(game.finished, c.over ? 1 : 0);
    EXPECT_EQ(plays_of(snd_game_over, 2), c.over ? 1 : 0);
    EXPECT_EQ(fake.clock, c.over ? 1020u + 1500u : 1020u);
    for (int y = 12; y < 22; ++y) {
        for (int x = 80; x < c.bar_end; ++x)
            ASSERT_EQ(read_pixel(engine_ctx().screen, x, y), green()) << x << "," << y;
        EXPECT_NE(read_pixel(engine_ctx().screen, c.bar_end, y), green());
        EXPECT_NE(read_pixel(engine_ctx().screen, 79, y), green());
    }
    for (int x = 80; x < c.bar_end; ++x) {
        EXPECT_NE(read_pixel(engine_ctx().screen, x, 11), green());
        EXPECT_NE(read_pixel(engine_ctx().screen, x, 22), green());
    }
}

INSTANTIATE_TEST_SUITE_P(cases, game_ending,
                         ::testing::Values(ending_case{"full", 100.0f, false, 180},
                                           ending_case{"at_50_9", 50.9f, false, 130},
                                           ending_case{"at_1", 1.0f, false, 81},
                                           ending_case{"at_0_4", 0.4f, false, 80},
                                           ending_case{"at_0", 0.0f, true, 80},
                                           ending_case{"below_0", -3.0f, true, 80}),
                         case_name());

TEST_F(game_scene_test, standing_on_a_crosser_for_a_fifth_of_a_second_ends_the_game) {
    quiet_field();
    add_crosser(340, 240, -150);
    frame(200);
    EXPECT_FLOAT_EQ(player.energy, 0.0f);
    EXPECT_EQ(game.finished, 1);
    EXPECT_EQ(fake.plays.size(), 1u);  // the game-over sound alone: the bite is silent
    EXPECT_EQ(plays_of(snd_game_over, 2), 1);
}

// One bomb icon per bomb, spaced by the icon's height.
struct icon_case {
    const char* name;
    int icon_size, bombs;
    std::vector<int> xs;
};
void PrintTo(const icon_case& c, std::ostream* os) {
    *os << c.name;
}
class bomb_icons : public game_scene_test, public ::testing::WithParamInterface<icon_case> {};

TEST_P(bomb_icons, one_per_bomb) {
    const icon_case& c = GetParam();
    quiet_field();
    if (c.icon_size != 16) {
        SDL_FreeSurface(engine_ctx().images[img_bomb_icon]);
        engine_ctx().images[img_bomb_icon] = make_surface(c.icon_size, c.icon_size, 16);
        SDL_FillRect(engine_ctx().images[img_bomb_icon], nullptr, color(color_bomb_icon));
    }
    player.bombs = c.bombs;
    frame();
    const uint32_t icon = color(color_bomb_icon);
    for (int x : c.xs) {
        EXPECT_EQ(read_pixel(engine_ctx().screen, x, 40), icon) << x;
        EXPECT_EQ(read_pixel(engine_ctx().screen, x + c.icon_size - 1, 40 + c.icon_size - 1), icon)
            << x;
        EXPECT_NE(read_pixel(engine_ctx().screen, x, 39), icon) << x;
    }
    EXPECT_NE(read_pixel(engine_ctx().screen, 19, 40), icon);
    EXPECT_NE(read_pixel(engine_ctx().screen, 20 + c.bombs * c.icon_size, 40), icon);
}

INSTANTIATE_TEST_SUITE_P(cases, bomb_icons,
                         ::testing::Values(icon_case{"none", 16, 0, {}},
                                           icon_case{"five_of_16", 16, 5, {20, 36, 52, 68, 84}},
                                           icon_case{"three_of_10", 10, 3, {20, 30, 40}}),
                         case_name());

TEST_F(game_scene_test, health_text_keeps_the_last_colour_and_the_score_is_white) {
    quiet_field();
    block_font blocks(6, 12);
    game.score = 1234;
    set_text_color({1.0f, 0.0f, 0.0f, 1.0f});
    frame();
    const uint32_t red = SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0);
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    EXPECT_EQ(ink_in(20, 10, 79, 24), red);
    EXPECT_EQ(ink_in(520, 10, 640, 24), white);
    EXPECT_EQ(ink_in(20, 0, 79, 10), 0u);
    EXPECT_EQ(ink_in(0, 10, 20, 24), 0u);
    EXPECT_EQ(ink_in(460, 10, 520, 24), 0u);
    // "score 1234": 10 characters of 6 pixels, the space as wide as "!".
    EXPECT_NE(read_pixel(engine_ctx().screen, 520 + 9 * 6 + 5, 15), color(color_playfield));
    frame();
    EXPECT_EQ(ink_in(20, 10, 79, 24), white);
}

TEST_F(game_scene_test, frame_draws_in_its_order) {
    quiet_field();
    // A bonus spawned during this frame is drawn in it...
    game.next_bonus_time = 0;
    fake.random_values = {1, 100, 300};
    // ...a bonus under the player is drawn under it...
    add_bonus(320, 240, 0);
    // ...a chaser dying in this frame's update pass is drawn where it was, and
    // its mark shows from the next frame on.
    chaser* dying = add_chaser(500, 400);
    dying->energy = -1;
    // ...and the HUD goes over the player.
    frame();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, 300), color(color_bonus_bomb));
    EXPECT_GE(column_of(engine_ctx().screen, 320, 240), 0);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 500, 400), color(color_chaser_walk));
    EXPECT_EQ(read_pixel(engine_ctx().images[img_playfield], 500, 400), color(color_chaser_mark));
    frame();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 500, 400), color(color_chaser_mark));

    player.x = 100;
    player.y = 15;
    player.energy = 100;
    frame();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, 15), green());
    EXPECT_GE(column_of(engine_ctx().screen, 100, 30), 0);
}

TEST_F(game_scene_test, entities_are_drawn_at_their_frame) {
    quiet_field();
    crosser* right = add_crosser(200, 100, 150);
    bonus* health = add_bonus(500, 100, 0);
    game.frame_time = 0;
    frame(0);
    EXPECT_EQ(read_pixel(engine_ctx().screen, static_cast<int>(right->x), 100),
              color(color_crosser_right));
    EXPECT_EQ(read_pixel(engine_ctx().screen, 500, 100), color(color_bonus_health));
    EXPECT_EQ(health->alive, 1);
}

TEST_F(game_scene_test, a_new_game_after_game_over_or_escape_runs_normally) {
    quiet_field();
    chaser* c = add_chaser(100, 100);
    c->energy = -1;
    player.energy = 0;
    frame();
    ASSERT_EQ(game.finished, 1);
    const uint32_t mark = read_pixel(engine_ctx().images[img_playfield], 100, 100);
    EXPECT_EQ(mark, color(color_chaser_mark));

    // What the game screen does then: clear, and reset for the next game.
    game.clear();
    int row = 2;
    game.reset_game(&row);
    EXPECT_EQ(game.finished, 0);
    EXPECT_EQ(row, -1);
    game.enemy_count = 1000;
    frame();
    EXPECT_EQ(game.finished, 0);
    EXPECT_EQ(player.energy, 100.0f);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, 100), mark);  // the first game's mark stays

    // Escape: the game is cleared mid-way, without sound or pause.
    add_chaser(600, 400);
    const size_t plays = fake.plays.size();
    const uint32_t clock = fake.clock;
    game.clear();
    game.reset_game(&row);
    game.enemy_count = 1000;
    frame();
    EXPECT_EQ(game.finished, 0);
    EXPECT_EQ(fake.plays.size(), plays);
    EXPECT_EQ(fake.clock, clock + 20);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 100, 100), mark);
}

// A missing data file leaves its slot empty: the game goes on without the
// picture or the sound.
TEST_F(game_scene_test, empty_slots_never_stop_a_frame) {
    const int used[] = {img_playfield, img_player,     img_shot,  img_bonus,     img_bite_mark,
                        img_chaser,    img_chaser + 1, img_blast, img_bomb_icon, img_crosser};
    for (int slot : used) {
        SDL_FreeSurface(engine_ctx().images[slot]);
        engine_ctx().images[slot] = nullptr;
    }
    for (int i = 0; i < sound_slot_count; ++i)
        engine_ctx().sounds[i] = nullptr;
    game.reset_game(nullptr);
    const uint32_t backdrop = SDL_MapRGB(engine_ctx().screen->format, 10, 20, 30);
    SDL_FillRect(engine_ctx().screen, nullptr, backdrop);

    game.next_bonus_time = 0;
    game.score = 2600;
    add_chaser(320, 255);               // bites
    add_chaser(100, 100)->energy = -1;  // dies with its mark
    add_crosser(900, 300, 150);         // turns
    fake.mouse_x = 500;
    fake.mouse_y = 300;
    bool seen[5] = {};
    for (int i = 0; i < 100; ++i) {
        // Sprays, then three bombs 520 ms apart, then sprays again.
        fake.mouse_buttons = i == 10 || i == 36 || i == 62 ? 4 : 1;
        frame();
        for (int k = 0; k < 5; ++k)
            seen[k] = seen[k] || count_kind(k) > 0;
        // No picture anywhere: the screen keeps what was there, but the bar.
        ASSERT_EQ(read_pixel(engine_ctx().screen, 320, 240), backdrop) << i;
        ASSERT_EQ(read_pixel(engine_ctx().screen, 20, 40), backdrop) << i;
        ASSERT_EQ(read_pixel(engine_ctx().screen, 500, 300), backdrop) << i;
    }
    EXPECT_TRUE(seen[kind_moving]);
    EXPECT_TRUE(seen[kind_animation]);
    EXPECT_TRUE(seen[kind_target]);
    EXPECT_TRUE(seen[kind_plain]);
    EXPECT_LT(player.energy, 100.0f);
    EXPECT_EQ(player.bombs, 0);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 80, 12), green());
    EXPECT_TRUE(fake.plays.empty());
    // The spray loop is still silenced between sprays: halting needs no chunk.
    EXPECT_FALSE(fake.halts.empty());
    EXPECT_TRUE(fake.volumes.empty());
}

// A frame of seconds (a stalled machine, a debugger) moves everything far;
// nothing may crash or paint a mark somewhere it was not.
TEST_F(game_scene_test, very_long_frames_move_far_but_never_crash) {
    game.score = 2600;
    game.next_bonus_time = 0;
    add_crosser(840, 100);
    for (int i = 0; i < 5; ++i)
        add_chaser(-80, 50.0f * i);
    fake.mouse_x = 600;
    fake.mouse_y = 50;
    fake.mouse_buttons = 1;
    const uint32_t lengths[] = {5000, 20, 60000, 20, 1000000, 20, 5000};
    for (uint32_t ms : lengths) {
        frame(ms);
        // Keep the game going through the bites.
        player.energy = 100;
        game.finished = 0;
        EXPECT_GE(player.x, 10.0f);
        EXPECT_LE(player.x, 630.0f);
        EXPECT_GE(player.y, 10.0f);
        EXPECT_LE(player.y, 470.0f);
    }
    EXPECT_GT(count_kind(kind_target), 0);
}

TEST_F(game_scene_test, marks_far_off_the_field_are_not_painted) {
    // 65636 would wrap to 100 in SDL's 16-bit rectangle and land on the field.
    game.frame_time = 0;
    const float far_x[] = {65536.0f + 115.0f, -65536.0f + 115.0f, 1e9f, -1e9f, NAN};
    for (float x : far_x)
        add_chaser(x, 240)->energy = -1;
    game.update_all();
    EXPECT_EQ(game.score, 100);
    for (int y = 0; y < 480; y += 5)
        for (int x = 0; x < 640; x += 5)
            ASSERT_EQ(read_pixel(engine_ctx().images[img_playfield], x, y), color(color_playfield))
                << x << "," << y;
}

// A whole game, frame by frame on the fake clock: the pointer held on the
// nearest chaser with the left button, the figure standing still, until the
// chasers have eaten its health.
struct game_result {
    int frames = 0;
    int score = 0;
    int kills = 0;
    int finished = 0;
    float health = 0;
};

// `game` is a fresh scene, made after `p` was installed; it draws the
// numbers of `p` (its fixed generator), and each frame reads its record from
// `p` too.
game_result play_whole_game(game_scene& game, fake_platform& p) {
    const player_entity& player = game.player;
    seam_random numbers;
    game.use_random(&numbers);
    p.clock = 1000;
    int row = 0;
    game.reset_game(&row);
    uint32_t last = p.clock;
    game_result r;
    while (!game.finished && r.frames < 200000) {
        const entity* nearest = nullptr;
        float best = 0;
        if (game.ring) {
            entity* e = game.ring->next;
            for (;;) {
                if (dynamic_cast<chaser*>(e) && e->alive) {
                    const float d = hypotf(e->x - player.x, e->y - player.y);
                    if (!nearest || d < best) {
                        nearest = e;
                        best = d;
                    }
                }
                if (e == game.ring)
                    break;
                e = e->next;
            }
        }
        p.mouse_buttons = nearest ? 1 : 0;
        if (nearest) {
            p.mouse_x = static_cast<int>(nearest->x);
            p.mouse_y = static_cast<int>(nearest->y);
        }
        p.clock += 20;
        game.frame_time = (p.clock - last) / 1000.0f;
        last = p.clock;
        SDL_Event none;
        memset(&none, 0, sizeof none);
        game.input.clock = p.clock;
        read_frame_controls(none, player.x, player.y, game.input);
        game.run_frame();
        ++r.frames;
    }
    for (const auto& play : p.plays)
        r.kills += play.channel == 4 && play.chunk == engine_ctx().sounds[snd_enemy_death];
    r.score = game.score;
    r.finished = game.finished;
    r.health = player.energy;
    game.use_random(nullptr);
    return r;
}

TEST_F(game_scene_test, a_whole_seeded_game_ends_the_same_every_time) {
    game_scene first_game;
    const game_result first = play_whole_game(first_game, fake);
    EXPECT_EQ(first.finished, 1);
    EXPECT_LE(first.health, 0.0f);
    EXPECT_GT(first.kills, 10);
    // Chasers give 20 or 50, crossers 300.
    EXPECT_GE(first.score, 20 * first.kills);
    EXPECT_EQ(first.score % 10, 0);
    // What this generator's numbers make of the game: 37.5 s of play. (The
    // player aims at chasers still outside the picture too; the pointer a
    // frame reads stays inside it, at the edge.)
    EXPECT_EQ(first.score, 2380) << first.frames << " frames, " << first.kills << " kills";
    EXPECT_EQ(first.frames, 1874);
    first_game.clear();
    EXPECT_EQ(first_game.ring, nullptr);

    // The same numbers from a fresh generator play the same game.
    fake_platform again;
    game_scene second_game;
    const game_result second = play_whole_game(second_game, again);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.kills, first.kills);
}

}  // namespace
