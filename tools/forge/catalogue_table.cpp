// Which file fills which catalogue slot. The game addresses images and sounds
// by slot number only, so this table is the binding between art and code.
#include "forge.h"

const char* const font_file = "gfx/font.bmp";
const char* const engine_splash_file = "gfx/Tolmen.bmp";
const char* const studio_splash_file = "gfx/kestrune2002.bmp";
const char* const arrow_file = "arrow.bmp";
const char* const widgets_script_file = "gui/widgets.gui";
const char* const check_mark_file = "gui/check.bmp";
const char* const dish_picture_file = "gui/dish.bmp";

const rgb8 sprite_key = {255, 0, 255};

const image_entry catalogue_images[] = {
    {1, "gfx/menu.bmp", 0},   {2, "gfx/agar.bmp", 0},         {3, "gfx/player.bmp", 1},
    {4, "gfx/cursor.bmp", 1}, {5, "gfx/shot.bmp", 1},         {6, "gfx/bonus.bmp", 1},
    {7, "gfx/bite.bmp", 1},   {8, "gfx/chaser_green.bmp", 1}, {9, "gfx/chaser_violet.bmp", 1},
    {13, "gfx/blast.bmp", 1}, {14, "gfx/bomb_icon.bmp", 1},   {15, "gfx/crosser.bmp", 1},
};
const int catalogue_image_count = sizeof catalogue_images / sizeof catalogue_images[0];

const sound_entry catalogue_sounds[] = {
    {0, "sfx/click.wav"},       {1, "sfx/spray.wav"},        {2, "sfx/bomb.wav"},
    {3, "sfx/high_score.wav"},  {4, "sfx/game_start.wav"},   {5, "sfx/game_over.wav"},
    {6, "sfx/bomb_bonus.wav"},  {7, "sfx/health_bonus.wav"}, {8, "sfx/bonus_arrives.wav"},
    {9, "sfx/enemy_death.wav"}, {10, "sfx/chaser_bite.wav"}, {11, "sfx/crosser_arrives.wav"},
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
