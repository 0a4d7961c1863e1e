// The resource catalogue: images and sounds named in "datalist", held in
// fixed tables and addressed by slot number everywhere in the game.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

enum { image_slot_count = 150, sound_slot_count = 50 };

// The slots the program uses. The order of lines in "datalist" binds the data
// to these numbers; all other slots may be empty or hold anything.
enum image_slot {
    img_menu_background = 1,  // main menu and authors screen
    img_playfield = 2,        // game background; marks get painted into it
    img_player = 3,           // 24 direction frames, 50 pixels apart
    img_cursor = 4,           // mouse-cursor sprite
    img_shot = 5,
    img_bonus = 6,  // frame 0 health, frame 1 bomb
    img_bite_mark = 7,
    img_chaser = 8,  // 8 + variant (0 or 1)
    img_blast = 13,  // four frames
    img_bomb_icon = 14,
    img_crosser = 15,  // left, right, death mark
};

enum sound_slot {
    snd_click = 0,             // channel 0
    snd_spray = 1,             // channel 1, loops
    snd_bomb = 2,              // channel 3
    snd_high_score = 3,        // channel 1
    snd_game_start = 4,        // channel 2
    snd_game_over = 5,         // channel 2
    snd_bomb_bonus = 6,        // channel 2
    snd_health_bonus = 7,      // channel 2
    snd_bonus_arrives = 8,     // channel 2
    snd_enemy_death = 9,       // channel 4
    snd_chaser_bite = 10,      // channel 4
    snd_crosser_arrives = 11,  // channel 4
};

// A slot whose file was missing stays null for the whole run. Every user
// checks: an empty image is not drawn, an empty sound is not played
// (play_sound), an empty cursor slot keeps the system cursor.
extern SDL_Surface* images[image_slot_count];
extern Mix_Chunk* sounds[sound_slot_count];
extern Mix_Chunk* click_sound;  // a second reference to sounds[0]

// The font image as loaded from "gfx/font.bmp"; owned by the catalogue.
extern SDL_Surface* font_image;

// Reads the catalogue file, fills the tables and hands the font image to the
// font. 1 when the file was read, 0 when it cannot be opened. Every image,
// sound and the font pass the media check (media_check.h) before SDL.
int load_catalogue(const char* path);

// Loads one BMP. key_mode 0: display format, no key; 2: own format, keyed by
// the top-left pixel; anything else: keyed and converted. Null (with its
// message) when the file is missing, unreadable or refused by the media check.
SDL_Surface* load_image_file(const char* path, int key_mode);

// Frees every loaded image, the font image and every sound.
void free_catalogue();

struct sprite_stamp;

// The stamp of a tiny keyed catalogue image (the shot), made when it was
// loaded, or null for any other surface. Catalogue images never change after
// loading, so the stamp stays true to its image.
const sprite_stamp* image_stamp(const SDL_Surface* image);
