// The resource catalogue: images and sounds named in "datalist", held in
// fixed tables and addressed by slot number everywhere in the game.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/catalogue_slots.h"

// The tables (images, sounds, click_sound, font_image) are members of the
// engine context (engine/engine_context.h). A slot whose file was missing
// stays null for the whole run. Every user checks: an empty image is not
// drawn, an empty sound is not played (play_sound), an empty cursor slot
// keeps the system cursor.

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
