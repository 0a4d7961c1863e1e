// The data forge: writes every file the game reads into one data directory.
// Each maker returns false (after printing why) when a file could not be made.
#pragma once

#include <stdint.h>

#include <string>

#include "raster.h"

// The bitmap font: line height 18 (17 glyph rows under the marker row), in
// the 16 to 20 pixels that read well on a 640 x 480 screen.
enum {
    font_line_height = 18,
    font_glyph_rows = font_line_height - 1,
    font_largest_pixel_size = 15,
    font_smallest_pixel_size = 9,
    font_marker_index = 255,
};

// Files with a fixed name that the game asks for.
extern const char* const font_file;
extern const char* const engine_splash_file;
extern const char* const studio_splash_file;
extern const char* const arrow_file;
// The widget demonstration script and the two pictures it names.
extern const char* const widgets_script_file;
extern const char* const check_mark_file;
extern const char* const dish_picture_file;

// Frame geometry, matched to how the game cuts the images.
enum {
    player_frame_size = 40,  // squares, one every player_frame_pitch pixels
    player_frame_pitch = 50,
    player_frame_count = 24,  // frame k faces 15 k degrees counter-clockwise from right
    chaser_frame_size = 30,   // two squares: walking, death mark
    crosser_frame_size = 90,  // three squares: moving left, moving right, death mark
    blast_frame_size = 64,    // four squares
    bonus_frame_size = 18,    // two squares: health, bomb
    shot_size = 5,
    bomb_icon_size = 16,
    bite_mark_size = 12,
    cursor_size = 32,
    arrow_cell_size = 12,  // arrow.bmp is 2 x 2 cells
    check_mark_size = 14,  // drawn centred in the demonstration's 20-pixel check boxes
    dish_picture_width = 200,
    dish_picture_height = 150,
};

// The colour that keyed sprites use for "transparent"; the game takes the key
// from each image's top-left pixel, which always holds it.
extern const rgb8 sprite_key;

// One line of the image section of "datalist".
struct image_entry {
    int slot;
    const char* file;
    int key_mode;  // 0 opaque background, 1 keyed by the top-left pixel
};

// One line of the sound section.
struct sound_entry {
    int slot;
    const char* file;
};

extern const image_entry catalogue_images[];
extern const int catalogue_image_count;
extern const sound_entry catalogue_sounds[];
extern const int catalogue_sound_count;

// The catalogue entry's file for an image slot; null for an unused slot.
const char* image_file(int slot);
const char* sound_file(int slot);

// Where DejaVu lives; passed in by the build.
struct font_paths {
    std::string regular;
    std::string bold;
};

bool make_font(const std::string& dir, const std::string& ttf);
bool make_sprites(const std::string& dir);
bool make_backgrounds(const std::string& dir, const font_paths& fonts);
bool make_sounds(const std::string& dir);
bool make_texts(const std::string& dir);
bool make_widget_art(const std::string& dir);
// The menu's and the game's music (engine/music_files.h), as Ogg Vorbis.
bool make_music(const std::string& dir);

// Saves a sprite canvas as a 24-bit keyed BMP, a background as an opaque one.
bool save_sprite(const std::string& dir, const char* file, const canvas& art);
bool save_opaque(const std::string& dir, const char* file, const canvas& art);
// Saves a glyph painted from `rim` to `face` as an 8-bit BMP: palette entry 0
// (the top-left pixel, which the game's widgets key by its first byte) is the
// colour key, entries 1 to 16 a ramp from the rim to the face colour.
bool save_keyed_ramp(const std::string& dir, const char* file, const canvas& art, const color& rim,
                     const color& face);

// Shared painting: the lamp's fall-off towards the corners, the agar gel's
// colour at (x, y) for a lamp at (cx, cy), and a chaser centred on (cx, cy).
void vignette(canvas& art, float strength);
color agar_shade(float x, float y, float cx, float cy, float reach, uint32_t seed);
void draw_chaser(canvas& art, float cx, float cy, bool violet);

// Writes the desktop icon, the player's drone, as a `size` square RGBA PNG.
bool write_icon(const std::string& path, int size);
