// The high-score table: the ten best results as (name, score) rows, best
// first, kept in the file "scores" as a raw image of the rows.
#pragma once

#include <SDL.h>
#include <stdint.h>

// One row, 24 bytes, the same in memory and in the file: a NUL-terminated
// name of at most 19 characters, then the score, little-endian.
struct score_entry {
    char name[20];
    int32_t score;
};
static_assert(sizeof(score_entry) == 24, "a row is 24 bytes in the file");

// The row's name as a terminated string in `out` (room for 21 bytes): a name
// field without its NUL is read no further than its 20 bytes. Returns `out`.
const char* entry_name(const score_entry& row, char* out);

class score_table {
public:
    // `row_count` rows named `default_name` (cut to 19 characters), all 0.
    score_table(int row_count, const char* default_name);
    ~score_table();
    score_table(const score_table&) = delete;
    score_table& operator=(const score_table&) = delete;

    // Reads up to `count` rows from the file; a shorter file replaces only
    // what it holds. 1 read, 0 not found (with a message).
    int load_scores(const char* path);

    // Writes all rows to the file by way of a temporary one renamed over it.
    // 1 written; 0 on any failure (with a message), the old file unchanged.
    int save_scores(const char* path);

    // Ranks a score: the row it took (its name emptied), or -1 when it took
    // none. A score of 0 never enters and changes nothing.
    int insert_score(int score);

    // Draws the rows at (x, y): "n." left of x, the name at x, the score
    // right-aligned on x + 150; the newest row in red, the others in white.
    void draw_scores(SDL_Surface* surface, int x, int y);

    // Frees the rows; the program registers this as an at-exit action.
    void release();

    score_entry* entries = nullptr;
    int count = 0;
    int new_row = -1;  // highlighted row; -1 or `count`: none
};

// The program's table of ten rows is the application context's high_scores
// (app/app_context.h).
