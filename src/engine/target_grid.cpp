#include "engine/target_grid.h"

#include <math.h>

#include "engine/entity.h"

namespace {

// Cell index of a coordinate: floor(v x scale), clamped to 0 .. n - 1 (the
// clamp comes first, so truncation is the floor, without a library call).
// Every step never decreases when v grows, which is what makes the grid's
// answer exact (see first_hit).
int cell_index(float v, float scale, int n) {
    const float c = v * scale;
    if (!(c > 0.0f))
        return 0;
    if (c >= static_cast<float>(n - 1))
        return n - 1;
    return static_cast<int>(c);
}

bool placeable(float x, float y, int radius) {
    return isfinite(x) && isfinite(y) && radius >= 0 && radius <= target_grid::max_radius;
}

}  // namespace

target_grid::span target_grid::cells_of(float x, float y, int radius) const {
    const float r = static_cast<float>(radius);
    span s;
    s.first_column = static_cast<uint8_t>(cell_index(x - r, column_scale_, columns));
    s.last_column = static_cast<uint8_t>(cell_index(x + r, column_scale_, columns));
    s.first_row = static_cast<uint8_t>(cell_index(y - r, row_scale_, rows));
    s.last_row = static_cast<uint8_t>(cell_index(y + r, row_scale_, rows));
    return s;
}

int target_grid::build(entity* first, int width, int height) {
    count_ = 0;
    column_scale_ = static_cast<float>(columns) / static_cast<float>(width > 0 ? width : 1);
    row_scale_ = static_cast<float>(rows) / static_cast<float>(height > 0 ? height : 1);

    // Count the entries of every cell first, so that each cell's entries sit
    // together in one fixed table (counting sort, no growing containers).
    uint16_t count_in_cell[columns * rows] = {};
    int entries = 0;
    for (entity* e = first; e; e = e->next_target) {
        if (count_ == max_targets || e->radius < 0 || e->radius > max_radius)
            return 0;
        // A target at a position that is not finite never overlaps anything
        // (its distances are infinite or NaN), so it need not be binned.
        if (!isfinite(e->x) || !isfinite(e->y))
            continue;
        const span s = cells_of(e->x, e->y, e->radius);
        entries += (s.last_column - s.first_column + 1) * (s.last_row - s.first_row + 1);
        if (entries > max_entries)
            return 0;
        for (int row = s.first_row; row <= s.last_row; ++row) {
            for (int column = s.first_column; column <= s.last_column; ++column)
                ++count_in_cell[row * columns + column];
        }
        targets_[count_] = e;
        spans_[count_] = s;
        ++count_;
    }
    cell_start_[0] = 0;
    for (int c = 0; c < columns * rows; ++c)
        cell_start_[c + 1] = static_cast<uint16_t>(cell_start_[c] + count_in_cell[c]);

    // Filled in ring order, so every cell lists its targets in ring order.
    uint16_t fill[columns * rows];
    for (int c = 0; c < columns * rows; ++c)
        fill[c] = cell_start_[c];
    for (int i = 0; i < count_; ++i) {
        const span& s = spans_[i];
        for (int row = s.first_row; row <= s.last_row; ++row) {
            for (int column = s.first_column; column <= s.last_column; ++column)
                entries_[fill[row * columns + column]++] = static_cast<uint16_t>(i);
        }
    }
    return 1;
}

int target_grid::first_hit(const entity& shot, moving_entity*& hit) const {
    hit = nullptr;
    if (!placeable(shot.x, shot.y, shot.radius))
        return 0;
    // Why no touching target is missed: the circle test answers "apart" as
    // soon as |dx| (a float difference) reaches the sum of the radii, an
    // integer a float holds exactly, so a touching pair is closer than that
    // sum on each axis in exact arithmetic. Then the target's interval
    // [x - r, x + r] and the shot's overlap on each axis; rounding the ends
    // and mapping them to cells never reverses an order, so the two cell
    // ranges share a cell. The target is listed in that cell.
    const span s = cells_of(shot.x, shot.y, shot.radius);
    int best = count_;  // index of the earliest hit so far; count_ for none
    moving_entity* best_hit = nullptr;
    for (int row = s.first_row; row <= s.last_row; ++row) {
        for (int column = s.first_column; column <= s.last_column; ++column) {
            const int c = row * columns + column;
            // Ascending indices: the first hit of a cell is its earliest, and
            // entries at or past the best one so far cannot do better.
            for (int k = cell_start_[c]; k < cell_start_[c + 1] && entries_[k] < best; ++k) {
                if (moving_entity* m = hit_target(shot, *targets_[entries_[k]])) {
                    best = entries_[k];
                    best_hit = m;
                    break;
                }
            }
        }
    }
    hit = best_hit;
    return 1;
}
