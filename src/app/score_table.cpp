#include "app/score_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/file_replace.h"
#include "gfx/font.h"
#include "gfx/gfx_context.h"

namespace {

enum { row_bytes = 24, name_bytes = 20 };

// The row as the file stores it: the name field as it is, the score in
// little-endian order whatever the machine's.
void encode_row(const score_entry& row, unsigned char* out) {
    memcpy(out, row.name, name_bytes);
    uint32_t v = static_cast<uint32_t>(row.score);
    for (int i = 0; i < 4; ++i)
        out[name_bytes + i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

const char* entry_name(const score_entry& row, char* out) {
    memcpy(out, row.name, name_bytes);
    out[name_bytes] = '\0';
    return out;
}

score_table::score_table(int row_count, const char* default_name) {
    count = row_count > 0 ? row_count : 0;
    new_row = -1;
    entries = static_cast<score_entry*>(calloc(count > 0 ? count : 1, sizeof(score_entry)));
    if (!entries) {
        count = 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        strncpy(entries[i].name, default_name, name_bytes - 1);
        entries[i].score = 0;
    }
}

score_table::~score_table() {
    release();
}

void score_table::release() {
    free(entries);
    entries = nullptr;
    count = 0;
}

int score_table::load_scores(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "Error-%s wasn't found\n", path);
        return 0;
    }
    // Row by row: a short file replaces the rows (and the part of a row) it
    // holds, the rest keep their values; bytes past the last row are ignored.
    for (int i = 0; i < count; ++i) {
        unsigned char raw[row_bytes];
        size_t got = fread(raw, 1, row_bytes, file);
        unsigned char old[row_bytes];
        encode_row(entries[i], old);
        memcpy(old, raw, got);
        memcpy(entries[i].name, old, name_bytes);
        entries[i].score = static_cast<int32_t>(
            static_cast<uint32_t>(old[20]) | (static_cast<uint32_t>(old[21]) << 8) |
            (static_cast<uint32_t>(old[22]) << 16) | (static_cast<uint32_t>(old[23]) << 24));
        // A name field without its NUL is cut to 19 characters, so that no
        // reader of the name runs past its 20 bytes.
        entries[i].name[name_bytes - 1] = '\0';
        if (got < row_bytes)
            break;
    }
    fclose(file);
    return 1;
}

int score_table::save_scores(const char* path) {
    // The whole table goes to the file in one replacement, so a failed save
    // leaves the previous file as it was.
    unsigned char* raw = static_cast<unsigned char*>(malloc(count > 0 ? count * row_bytes : 1));
    if (!raw) {
        fprintf(stderr, "Error-%s wasn't found\n", path);
        return 0;
    }
    for (int i = 0; i < count; ++i)
        encode_row(entries[i], raw + i * row_bytes);
    int written = replace_file(path, raw, static_cast<size_t>(count) * row_bytes);
    free(raw);
    return written;
}

int score_table::insert_score(int score) {
    if (score == 0)
        return -1;
    // Rows with a score not above the new one move down one place; the last
    // row falls off the table. An equal score therefore goes above the older.
    int i = count - 1;
    while (i >= 0 && entries[i].score <= score) {
        if (i + 1 < count)
            entries[i + 1] = entries[i];
        --i;
    }
    int row = i + 1;
    new_row = row;
    if (row == count)
        return -1;
    entries[row].score = score;
    entries[row].name[0] = '\0';
    return row;
}

void score_table::draw_scores(SDL_Surface* surface, int x, int y) {
    const rgba_color red = {1.0f, 0.0f, 0.0f, 1.0f};
    const rgba_color white = {1.0f, 1.0f, 1.0f, 1.0f};
    const int h = gfx_ctx().font.height;
    for (int i = 0; i < count; ++i) {
        const int top = y + i * h;
        set_text_color(i == new_row ? red : white);
        char text[16];
        char name[name_bytes + 1];
        snprintf(text, sizeof text, "%d.", i + 1);
        draw_text(surface, x - 25, top, text);
        draw_text(surface, x, top, entry_name(entries[i], name));
        snprintf(text, sizeof text, "%d", entries[i].score);
        draw_text(surface, x + 150 - text_width(text), top, text);
    }
}
