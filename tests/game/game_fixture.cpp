/*
 * Sets up and supports the game tests. SetUp gives each image slot the game uses a small 16-bit
 * surface painted in flat test colours, points every sound slot at a fixture chunk, hands the game
 * a random source that draws from the platform's random call, and resets the game. TearDown clears
 * the game and frees the images. The helpers then drive frames on the fake clock, feed controls,
 * count ring entities by kind, count logged plays per channel and slot, and place enemies and
 * bonuses through the game's own add functions.
 */
#include "game_fixture.h"

#include <string.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/frame_reader.h"
#include "engine/platform.h"
#include "game/bonus.h"
#include "game/chaser.h"
#include "game/crosser.h"

namespace {

// Indexed by test_color. Both fill and color read it, so a painted surface and an expected pixel
// agree.
const Uint8 rgb[test_color_count][3] = {
    {40, 40, 40},  {248, 248, 0}, {0, 200, 0},   {200, 0, 0},  {160, 0, 160},
    {0, 248, 200}, {0, 100, 100}, {200, 100, 0}, {100, 50, 0}, {248, 128, 0},
    {0, 0, 200},   {64, 0, 200},  {128, 0, 200}, {248, 0, 64},
};

// Every slot the game uses, with a small surface of the shipped layout.
struct slot_shape {
    int slot, w, h;
};
// Frames sit side by side in each strip. The chaser's 60 pixels are two 30-pixel frames, the
// crosser's 270 are three of 90, and the bonus's 36 are two of 18.
const slot_shape shapes[] = {
    {img_playfield, 640, 480}, {img_player, 1190, 40},  {img_shot, 5, 5},
    {img_bonus, 36, 18},       {img_bite_mark, 12, 12}, {img_chaser, 60, 30},
    {img_chaser + 1, 60, 30},  {img_blast, 256, 64},    {img_bomb_icon, 16, 16},
    {img_crosser, 270, 90},
};

// Paints a full-height vertical band starting at column x, w pixels wide. This is how one frame of
// a strip gets its own colour.
void fill(SDL_Surface* s, int x, int w, test_color c) {
    SDL_Rect r = {static_cast<Sint16>(x), 0, static_cast<Uint16>(w), static_cast<Uint16>(s->h)};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, rgb[c][0], rgb[c][1], rgb[c][2]));
}

// Column c of the player's strip: red carries c mod 32, green c / 32 (both
// exact in 16 bits), blue full, so no other test colour looks like one.
void paint_player_strip(SDL_Surface* s) {
    // Column 100, for example, gets red 32 and green 12. In 5-6-5 these store 4 and 3, which
    // column_of turns back into 4 + 32 x 3 = 100.
    for (int c = 0; c < s->w; ++c) {
        SDL_Rect r = {static_cast<Sint16>(c), 0, 1, static_cast<Uint16>(s->h)};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, (c % 32) * 8, (c / 32) * 4, 255));
    }
}

}  // namespace

void game_test::SetUp() {
    sdl_test::SetUp();
    fake.clock = 1000;
    engine_ctx().audio_ok = 1;
    for (const slot_shape& shape : shapes)
        engine_ctx().images[shape.slot] = make_surface(shape.w, shape.h, 16);
    fill(engine_ctx().images[img_playfield], 0, 640, color_playfield);
    paint_player_strip(engine_ctx().images[img_player]);
    fill(engine_ctx().images[img_shot], 0, 5, color_shot);
    fill(engine_ctx().images[img_bonus], 0, 18, color_bonus_health);
    fill(engine_ctx().images[img_bonus], 18, 18, color_bonus_bomb);
    fill(engine_ctx().images[img_bite_mark], 0, 12, color_bite);
    fill(engine_ctx().images[img_chaser], 0, 30, color_chaser_walk);
    fill(engine_ctx().images[img_chaser], 30, 30, color_chaser_mark);
    fill(engine_ctx().images[img_chaser + 1], 0, 30, color_violet_walk);
    fill(engine_ctx().images[img_chaser + 1], 30, 30, color_violet_mark);
    fill(engine_ctx().images[img_blast], 0, 256, color_blast);
    fill(engine_ctx().images[img_bomb_icon], 0, 16, color_bomb_icon);
    fill(engine_ctx().images[img_crosser], 0, 90, color_crosser_left);
    fill(engine_ctx().images[img_crosser], 90, 90, color_crosser_right);
    fill(engine_ctx().images[img_crosser], 180, 90, color_crosser_mark);
    // Each slot points at its own fixture chunk, so slot_of can map a played chunk back to its
    // slot.
    for (int i = 0; i < sound_slot_count; ++i)
        engine_ctx().sounds[i] = &chunks[i];

    // No bonus due, so that nothing random lands on the field unasked.
    game.next_bonus_time = 1000000;
    game.use_random(&numbers);
    game.input.clock = fake.clock;
    // 20 ms, matching the 50-frames-a-second step used by the frame helper.
    game.frame_time = 0.02f;
    game.reset_game(nullptr);
}

void game_test::TearDown() {
    game.clear();
    // Slots are nulled after freeing, so the next SetUp starts from empty slots.
    for (int i = 0; i < image_slot_count; ++i) {
        if (engine_ctx().images[i])
            SDL_FreeSurface(engine_ctx().images[i]);
        engine_ctx().images[i] = nullptr;
    }
}

// Maps into the screen's format so the result can be compared with read_pixel values.
uint32_t game_test::color(test_color c) {
    return SDL_MapRGB(engine_ctx().screen->format, rgb[c][0], rgb[c][1], rgb[c][2]);
}

// Decodes a 16-bit 5-6-5 pixel. The low five blue bits must all be set, as in every player-strip
// column, otherwise the result is -1. The red field gives column mod 32 and the green field column
// / 32.
int game_test::column_of(SDL_Surface* s, int x, int y) {
    const uint32_t p = read_pixel(s, x, y);
    if ((p & 0x1f) != 0x1f)
        return -1;
    return static_cast<int>((p >> 11) + 32 * ((p >> 5) & 0x3f));
}

// Advances the fake clock by ms and derives the frame time from it, so 20 ms gives 0.02 s. It then
// reads controls before running the frame.
void game_test::frame(uint32_t ms) {
    fake.clock += ms;
    game.frame_time = ms / 1000.0f;
    read_input();
    game.run_frame();
}

// A null event is replaced by a zeroed SDL_Event. input.clock is synced first so the controls see
// the fake time.
void game_test::read_input(const SDL_Event* event) {
    SDL_Event none;
    memset(&none, 0, sizeof none);
    game.input.clock = fake.clock;
    read_frame_controls(event ? *event : none, player.x, player.y, game.input);
}

// Updates the player alone, without the rest of the frame.
void game_test::update_player() {
    read_input();
    player.update();
}

int seam_random::next() {
    return platform().random();
}

int game_test::count_kind(int kind) const {
    if (!game.ring)
        return 0;
    int n = 0;
    entity* e = game.ring->next;
    for (;;) {
        if (e->kind == kind)
            ++n;
        if (e == game.ring)
            break;
        e = e->next;
    }
    return n;
}

// Returns the first matching slot, or -1. An empty slot never matches, so a null chunk gives -1.
int game_test::slot_of(Mix_Chunk* chunk) {
    for (int i = 0; i < sound_slot_count; ++i) {
        if (engine_ctx().sounds[i] && engine_ctx().sounds[i] == chunk)
            return i;
    }
    return -1;
}

// Counts logged plays on the channel whose chunk maps back to the slot.
int game_test::plays_of(int slot, int channel) const {
    int n = 0;
    for (const auto& p : fake.plays) {
        if (p.channel == channel && slot_of(p.chunk) == slot)
            ++n;
    }
    return n;
}

chaser* game_test::add_chaser(float x, float y, int variant) {
    // Qualified with :: so the call reaches the game's free function rather than this member of
    // the same name.
    return ::add_chaser(game, x, y, variant);
}

crosser* game_test::add_crosser(float x, float y, float vx) {
    crosser* c = ::add_crosser(game, x, y);
    c->vx = vx;
    // Frame 1 faces right and frame 0 otherwise, so a zero speed gets frame 0. This matches what a
    // turning crosser picks.
    c->frame = vx > 0 ? 1 : 0;
    return c;
}

bonus* game_test::add_bonus(float x, float y, int variant) {
    return ::add_bonus(game, x, y, variant);
}
