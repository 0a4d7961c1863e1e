#include "engine/catalogue.h"

#include <stdio.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/display_format.h"
#include "engine/engine.h"
#include "engine/media_check.h"
#include "gfx/font.h"
#include "gfx/primitives.h"
#include "gfx/sprite_stamp.h"

namespace {

// Catalogue lines are read in pieces of at most 99 bytes; a longer line
// simply counts as several lines, each piece on its own.
enum { line_buffer_size = 100 };

void release_stamps() {
    for (sprite_stamp& stamp : engine_ctx().stamps)
        release_stamp(stamp);
}

// A keyed image small enough gets a stamp while there is room for one.
void stamp_image(SDL_Surface* image) {
    for (sprite_stamp& stamp : engine_ctx().stamps) {
        if (!stamp.surface) {
            make_stamp(stamp, image);
            return;
        }
    }
}

bool is_empty_slot_line(const char* line) {
    return line[0] == '\n' || line[0] == ' ';
}

bool is_section_line(const char* line) {
    return line[0] == '#';
}

// Fills one slot from its catalogue line; a null line leaves the slot empty.
typedef void (*slot_filler)(int slot, const char* line);

// Reads one section of the catalogue: one line a slot, from slot 0, until a
// "#" line or the end of the file; `count` slots fit in the table.
void read_section(FILE* file, int count, const char* too_many, slot_filler fill) {
    char line[line_buffer_size];
    int i = 0;
    while (fgets(line, sizeof line, file)) {
        if (is_section_line(line))
            return;
        if (is_empty_slot_line(line)) {
            // An empty-slot line past the end of the table has no slot to
            // leave empty; it is passed over without a message, and only a
            // line that names a file ends the section.
            if (i < count)
                fill(i, nullptr);
            ++i;
            continue;
        }
        if (i >= count) {
            fputs(too_many, stderr);
            return;
        }
        fill(i, line);
        ++i;
    }
}

void fill_image(int slot, const char* line) {
    engine_ctx().images[slot] = nullptr;
    char name[line_buffer_size];
    // A line with a name and no number has no colour key: key mode 0.
    int key_mode = 0;
    if (!line || sscanf(line, "%99s %d", name, &key_mode) < 1)
        return;
    engine_ctx().images[slot] = load_image_file(name, key_mode);
    if (engine_ctx().images[slot] && key_mode != 0)
        stamp_image(engine_ctx().images[slot]);
}

void fill_sound(int slot, const char* line) {
    engine_ctx().sounds[slot] = nullptr;
    char name[line_buffer_size];
    if (!line || sscanf(line, "%99s", name) < 1)
        return;
    engine_ctx().sounds[slot] = load_checked_wav(name);
    if (!engine_ctx().sounds[slot])
        fprintf(stderr, "sound %s wasn't found\n", name);
}

}  // namespace

int load_catalogue(const char* path) {
    FILE* file = fopen(path, "r");
    if (!file) {
        fprintf(stderr, "Error-%s wasn't found\n", path);
        return 0;
    }

    // Stamps of a previous load go: the new images get their own.
    release_stamps();

    // The header: everything up to and including the first "#" line.
    char line[line_buffer_size];
    while (fgets(line, sizeof line, file) && !is_section_line(line)) {
    }

    read_section(file, image_slot_count, "Tolmen Error: Too many images\n", fill_image);
    read_section(file, sound_slot_count, "Tolmen Error: Too many sounds\n", fill_sound);
    engine_ctx().click_sound = engine_ctx().sounds[snd_click];

    // The font keeps its own 8-bit format: the text colour lives in its palette.
    engine_ctx().font_image = load_checked_bmp("gfx/font.bmp");
    if (engine_ctx().font_image && engine_ctx().font_image->pixels &&
        engine_ctx().font_image->w > 0 && engine_ctx().font_image->h > 0) {
        SDL_SetColorKey(engine_ctx().font_image, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        static_cast<const Uint8*>(engine_ctx().font_image->pixels)[0]);
    }
    font_init(engine_ctx().font_image);

    fclose(file);
    return 1;
}

SDL_Surface* load_image_file(const char* path, int key_mode) {
    SDL_Surface* loaded = load_checked_bmp(path);
    if (!loaded) {
        fprintf(stderr, "Couldn't load image %s\n", path);
        return nullptr;
    }
    if (key_mode != 0 && loaded->w > 0 && loaded->h > 0 && loaded->pixels) {
        SDL_LockSurface(loaded);
        uint32_t key = pixel_value(loaded, 0, 0);
        SDL_UnlockSurface(loaded);
        SDL_SetColorKey(loaded, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    }
    if (key_mode == 2)
        return loaded;

    SDL_Surface* converted = display_format(loaded);
    if (!converted) {
        // No display to convert for (no video mode yet): keep the image as
        // loaded rather than lose it.
        return loaded;
    }
    SDL_FreeSurface(loaded);
    return converted;
}

const sprite_stamp* image_stamp(const SDL_Surface* image) {
    if (!image)
        return nullptr;
    for (const sprite_stamp& stamp : engine_ctx().stamps) {
        if (stamp.surface == image)
            return &stamp;
    }
    return nullptr;
}

void free_catalogue() {
    release_stamps();
    // The cursor sprite is one of the images: it must not be drawn afterwards.
    for (SDL_Surface* image : engine_ctx().images) {
        if (image && engine_ctx().cursor_sprite == image)
            engine_ctx().cursor_sprite = nullptr;
    }
    for (SDL_Surface*& image : engine_ctx().images) {
        if (image)
            SDL_FreeSurface(image);
        image = nullptr;
    }
    if (engine_ctx().font_image)
        SDL_FreeSurface(engine_ctx().font_image);
    // The font must not draw from the freed image afterwards.
    if (gfx_ctx().font.surface == engine_ctx().font_image)
        gfx_ctx().font.surface = nullptr;
    engine_ctx().font_image = nullptr;
    for (Mix_Chunk*& sound : engine_ctx().sounds) {
        if (sound)
            Mix_FreeChunk(sound);
        sound = nullptr;
    }
    engine_ctx().click_sound = nullptr;
}
