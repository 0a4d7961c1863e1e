// Glyph rendering through FreeType from a TrueType file that a Debian package
// installs (DejaVu). Used for the game's bitmap font and for the titles that
// are painted into the menu background and the splash images.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "raster.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// One rendered glyph: coverage bytes (0..255) placed relative to the pen on
// the baseline, and the pen advance, all in whole pixels.
struct glyph_image {
    int left = 0;  // from the pen to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;  // pen movement to the next glyph
    std::vector<uint8_t> coverage;
};

class type_face {
public:
    type_face();
    ~type_face();
    type_face(const type_face&) = delete;
    type_face& operator=(const type_face&) = delete;

    // Opens the font file at `pixel_size` pixels per em. `hinted` snaps small
    // text to the pixel grid; large titles look better unhinted. False (with
    // a message) when the file cannot be used.
    bool open(const std::string& path, int pixel_size, bool hinted);

    // Renders one character (a Unicode code point); false when the font has
    // no glyph for it.
    bool render(uint32_t code, glyph_image& out) const;

    int ascender() const;   // pixels above the baseline
    int descender() const;  // pixels below the baseline (positive)

private:
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    int load_flags_ = 0;
};

// A line of plain ASCII text as a coverage mask with `pad` clear pixels on
// every side (room for a glow); `tracking` adds pixels between letters.
// *baseline receives the row of the baseline inside the mask.
coverage_mask render_line(const type_face& face, const std::string& text, int tracking, int pad,
                          int* baseline);
