// Which file fills which catalogue slot. The game addresses images and sounds
// by slot number only, so this table is the binding between art and code.
#include "forge.h"

#include "engine/catalogue_slots.h"

const char* const font_file = "gfx/font.bmp";
const char* const engine_splash_file = "gfx/Tolmen.bmp";
const char* const studio_splash_file = "gfx/kestrune2002.bmp";
const char* const arrow_file = "arrow.bmp";
const char* const widgets_script_file = "gui/widgets.gui";
const char* const check_mark_file = "gui/check.bmp";
const char* const dish_picture_file = "gui/dish.bmp";

const rgb8 sprite_key = {255, 0, 255};

// One line a file, named by the game's own slot numbers so that the two can
// never disagree. Slots 10 to 12 are free.
const image_entry catalogue_images[] = {
    {img_menu_background, "gfx/menu.bmp", 0},
    {img_playfield, "gfx/agar.bmp", 0},
    {img_player, "gfx/player.bmp", 1},
    {img_cursor, "gfx/cursor.bmp", 1},
    {img_shot, "gfx/shot.bmp", 1},
    {img_bonus, "gfx/bonus.bmp", 1},
    {img_bite_mark, "gfx/bite.bmp", 1},
    {img_chaser, "gfx/chaser_green.bmp", 1},
    {img_chaser + 1, "gfx/chaser_violet.bmp", 1},
    {img_blast, "gfx/blast.bmp", 1},
    {img_bomb_icon, "gfx/bomb_icon.bmp", 1},
    {img_crosser, "gfx/crosser.bmp", 1},
};
const int catalogue_image_count = sizeof catalogue_images / sizeof catalogue_images[0];

const sound_entry catalogue_sounds[] = {
    {snd_click, "sfx/click.wav"},
    {snd_spray, "sfx/spray.wav"},
    {snd_bomb, "sfx/bomb.wav"},
    {snd_high_score, "sfx/high_score.wav"},
    {snd_game_start, "sfx/game_start.wav"},
    {snd_game_over, "sfx/game_over.wav"},
    {snd_bomb_bonus, "sfx/bomb_bonus.wav"},
    {snd_health_bonus, "sfx/health_bonus.wav"},
    {snd_bonus_arrives, "sfx/bonus_arrives.wav"},
    {snd_enemy_death, "sfx/enemy_death.wav"},
    {snd_chaser_bite, "sfx/chaser_bite.wav"},
    {snd_crosser_arrives, "sfx/crosser_arrives.wav"},
};
const int catalogue_sound_count = sizeof catalogue_sounds / sizeof catalogue_sounds[0];

const char* image_file(int slot) {
    for (const image_entry& e : catalogue_images) {
        if (e.slot == slot)
            return e.file;
    }
    return nullptr;
}

const char* sound_file(int slot) {
    for (const sound_entry& e : catalogue_sounds) {
        if (e.slot == slot)
            return e.file;
    }
    return nullptr;
}
