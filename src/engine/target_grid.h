// A coarse grid over the screen of where a scene's kind-2 entities are, so
// that a shot asks only the few targets near it instead of all of them. It is
// a snapshot: the scene rebuilds it whenever targets may have moved, and it
// answers exactly as the walk of the targets in ring order would.
#pragma once

#include <stdint.h>

class entity;
class moving_entity;

class target_grid {
public:
    // Bins the targets of the list that starts at `first` (linked through
    // next_target, in ring order) into cells over a width x height area;
    // positions outside it go to the border cells. Returns 1 when the grid
    // can answer, 0 when the targets do not fit it (too many, or a radius
    // outside 0 .. max_radius): the caller then walks the list.
    int build(entity* first, int width, int height);

    // With a built grid: sets `hit` to the first target in ring order that
    // `shot` hits (hit_target), or null, and returns 1. Returns 0 without an
    // answer for a shot the grid cannot place (a position that is not finite,
    // a radius outside 0 .. max_radius).
    int first_hit(const entity& shot, moving_entity*& hit) const;

    enum {
        columns = 16,
        rows = 16,
        max_targets = 1024,
        max_entries = 8192,  // target-in-cell entries, a target in several cells
        max_radius = 4096,   // keeps every sum of two radii exact in a float
    };

private:
    // The cells that the interval [low, high] touches on one axis.
    struct span {
        uint8_t first_column, last_column, first_row, last_row;
    };
    span cells_of(float x, float y, int radius) const;

    float column_scale_ = 0.0f;  // columns per pixel
    float row_scale_ = 0.0f;
    int count_ = 0;
    entity* targets_[max_targets];  // in ring order: the index is the order
    span spans_[max_targets];
    // Cell c holds entries cell_start_[c] .. cell_start_[c + 1] - 1, target
    // indices in ascending (ring) order.
    uint16_t cell_start_[columns * rows + 1];
    uint16_t entries_[max_entries];
};
