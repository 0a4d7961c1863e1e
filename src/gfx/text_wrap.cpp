// Word wrap: one paragraph of text cut into lines that fit between a left
// edge and the right edge of the target's clip rectangle.
#include "gfx/text_wrap.h"

#include <string.h>

#include "gfx/font.h"
#include "gfx/gfx_context.h"

namespace {

// Longest paragraph that is wrapped; the rest is cut off.
const int wrap_buffer_size = 1024;

bool is_break_char(char c) {
    return c == '.' || c == ',' || c == ' ';
}

}  // namespace

int line_break(const bitmap_font& f, char* text, int limit) {
    int width = 0;
    int i = 0;
    for (;; ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\0' || c == '|' || width >= limit)
            break;
        width += char_advance(f, static_cast<unsigned char>(c));
    }

    // "|" forces a break: the line ends with it, turned into a space.
    if (text[i] == '|') {
        text[i] = ' ';
        return i + 1;
    }
    // The end of the paragraph was reached inside the limit.
    if (width < limit)
        return i;

    // Break after the last ".", "," or space; the break character stays on
    // this line even where it stands beyond the limit. One at index 0 does
    // not count, so a line never comes out empty that way.
    for (int j = i; j >= 1; --j) {
        if (is_break_char(text[j]))
            return j + 1;
    }
    // A word wider than the line is cut after the character that reached the limit.
    return i;
}

int line_break(char* text, int limit) {
    return line_break(gfx_ctx().font, text, limit);
}

int draw_text_wrapped(bitmap_font& f, SDL_Surface* target, int x, int y, const char* text) {
    if (!text || !target || !f.surface || f.height <= 0)
        return 0;
    const SDL_Rect& clip = target->clip_rect;
    const int right = clip.x + clip.w;
    const int bottom = clip.y + clip.h;

    char work[wrap_buffer_size];
    strncpy(work, text, sizeof work - 1);
    work[sizeof work - 1] = '\0';

    int height = 0;
    char* p = work;
    while (*p != '\n' && *p != '\0') {
        const int n = line_break(f, p, right - x);
        // Draw exactly the n characters of this line.
        const char kept = p[n];
        p[n] = '\0';
        draw_text(f, target, x, y + height, p);
        p[n] = kept;

        p += n;
        height += f.height;
        // The line that crosses the bottom edge is still drawn (clipped).
        if (static_cast<long long>(y) + height > bottom)
            break;
    }
    // An empty paragraph still takes one line.
    return height != 0 ? height : f.height;
}

int draw_text_wrapped(SDL_Surface* target, int x, int y, const char* text) {
    return draw_text_wrapped(gfx_ctx().font, target, x, y, text);
}
