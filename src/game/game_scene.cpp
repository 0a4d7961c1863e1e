#include "game/game_scene.h"

#include <SDL.h>
#include <stdio.h>

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "engine/platform.h"
#include "engine/screen_present.h"
#include "engine/ticks.h"
#include "game/overlays.h"
#include "game/spawning.h"
#include "gfx/font.h"

namespace {

enum {
    start_bombs = 3,
    player_radius = 10,
    game_over_channel = 2,
    game_over_pause = 1500,  // ms: the game-over sound plays over the last frame
    spray_channel = 1,       // the player's looping spray sound
    controls_shown_ms = 5000,
};
const float full_health = 100.0f;

// Health text, bar, score and one bomb icon per bomb, over everything else.
void draw_hud(const game_scene& g) {
    SDL_Surface* screen = g.context->screen;
    const player_entity& player = g.player;
    // No colour of its own: it takes the one last set (the score's white).
    draw_text(screen, 20, 10, "health");
    // Truncated toward zero: health below 1 shows no bar at all.
    const int bar = static_cast<int>(player.energy);
    if (bar > 0) {
        SDL_Rect r;
        r.x = 80;
        r.y = 12;
        r.w = static_cast<Uint16>(bar);
        r.h = 10;
        SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, 0, 150, 0));
    }
    rgba_color white;
    white.r = white.g = white.b = white.a = 1.0f;
    set_text_color(white);
    char text[32];
    snprintf(text, sizeof text, "score %d", g.score);
    draw_text(screen, 520, 10, text);

    // An empty icon slot shows no bombs: there is no icon to space them by.
    SDL_Surface* icon = g.context->images[img_bomb_icon];
    if (!icon)
        return;
    for (int i = 0; i < player.bombs; ++i) {
        SDL_Rect where;
        where.x = static_cast<Sint16>(20 + i * icon->h);
        where.y = 40;
        where.w = 0;
        where.h = 0;
        SDL_BlitSurface(icon, nullptr, screen, &where);
    }
}

}  // namespace

int game_scene::reset_game(int* new_row) {
    score = 0;
    camera_x = 0;
    camera_y = 0;
    // The previous game normally ended with clear(); emptying the ring here
    // also frees anything a caller left in it, where forgetting the ring
    // would leak it.
    clear();
    finished = 0;

    player.x = context->screen->w / 2;
    player.y = context->screen->h / 2;
    player.energy = full_health;
    player.vx = 0;
    player.vy = 0;
    player.strip = context->images[img_player];
    player.radius = player_radius;
    player.owner = this;
    player.bombs = start_bombs;
    player.step_wait = 0;

    enemy_count = 0;
    paused = 0;
    controls_left_ms = 0;
    // The crosser and bonus timers, player.next_fire_time and the frame clock
    // are left as the last game left them: the program never reset them
    // between games, and a game started the same way plays the same.
    if (new_row)
        *new_row = -1;
    return 1;
}

int game_scene::run_frame() {
    // An empty background slot leaves the screen as the last frame left it.
    if (drawing && context->images[img_playfield])
        SDL_BlitSurface(context->images[img_playfield], nullptr, context->screen, nullptr);
    update_all();
    player.update();
    spawn_enemies(*this);
    spawn_bonus(*this);
    if (drawing) {
        draw_all();
        player.draw();
        draw_hud(*this);
    }

    if (player.energy <= 0) {
        play_sound(context->sounds[snd_game_over], game_over_channel);
        finished = 1;
        // The last frame with the words over it is shown now, and stays on
        // screen while the sound plays. Unseen, there is nothing to wait for.
        if (drawing) {
            draw_game_over_words(context->screen, score);
            present_screen(context->screen, true);
            platform().delay(game_over_pause);
        }
    } else if (drawing && controls_left_ms > 0) {
        draw_controls(context->screen);
    }
    return 1;
}

void game_scene::pause_game() {
    if (paused)
        return;
    paused = 1;
    pause_began = input.clock;
    platform().halt_channel(spray_channel);
}

namespace {

// A deadline still ahead at `began` moves on by `paused_ms`; one already run
// out stays as it is, so it is still run out on resume.
void push_back_deadline(uint32_t& when, uint32_t began, uint32_t paused_ms) {
    if (!tick_passed(began, when))
        when = tick_after(when, paused_ms);
}

}  // namespace

void game_scene::resume_game() {
    if (!paused)
        return;
    paused = 0;
    const uint32_t now = input.clock;
    const uint32_t paused_ms = now - pause_began;
    push_back_deadline(next_crosser_time, pause_began, paused_ms);
    push_back_deadline(next_bonus_time, pause_began, paused_ms);
    push_back_deadline(player.next_fire_time, pause_began, paused_ms);
    last_frame_ticks = now;
}

void game_scene::show_controls() {
    controls_left_ms = controls_shown_ms;
}

void game_scene::start_clock(uint32_t clock) {
    input = frame_input();
    input.clock = clock;
    last_frame_ticks = clock;
}

void game_scene::start_frame_clock() {
    reader.start();
    start_clock(reader.clock());
}

int game_scene::play_frame(const SDL_Event& taken) {
    frame_input in;
    reader.read(taken, player.x, player.y, !paused, in);
    return play_frame(in);
}

int game_scene::play_frame(const frame_input& in) {
    input = in;
    const bool escape = in.event == frame_event_escape;
    const bool p_pressed = in.event == frame_event_pause_key;
    if (p_pressed && paused) {
        resume_game();
    } else if (p_pressed || in.event == frame_event_focus_lost) {
        pause_game();
    }
    if (paused) {
        if (drawing)
            draw_frozen();
        return escape ? 1 : 0;
    }
    // Any press hides the controls but P, which only stops and starts the
    // clock they are shown by.
    if (in.event == frame_event_press || escape)
        controls_left_ms = 0;

    // Unsigned difference: right across the 49-day wrap of the clock. The
    // clock never steps further in one pass; the bound only guards a
    // caller that skips passes.
    uint32_t elapsed = in.clock - last_frame_ticks;
    if (elapsed > longest_clock_step_ms)
        elapsed = longest_clock_step_ms;
    frame_time = static_cast<float>(elapsed) / 1000.0f;
    last_frame_ticks = in.clock;
    if (controls_left_ms > 0)
        controls_left_ms -= static_cast<int>(elapsed);
    run_frame();
    return escape || finished ? 1 : 0;
}

void game_scene::draw_frozen() {
    if (context->images[img_playfield])
        SDL_BlitSurface(context->images[img_playfield], nullptr, context->screen, nullptr);
    draw_all();
    player.draw();
    draw_hud(*this);
    draw_paused_words(context->screen);
}

game_scene& game_of(const entity& e) {
    return static_cast<game_scene&>(*e.owner);
}
