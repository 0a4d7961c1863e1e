// Where a replay comes from: the program's version and the fingerprint of
// the game data it was recorded on. A replay of another version or of other
// data could play a different game, so it is refused instead.
#pragma once

#include <stdint.h>

// FNV-1a (64 bits) over the catalogue "datalist", every image file that its
// image section names and the font "gfx/font.bmp", in the byte order of
// their names: each file adds its name, a 0 byte, its length as 8 bytes
// little-endian and its bytes; a missing file adds its name, a 0 byte and
// eight 0xff bytes. Sounds are left out: no rule of the game hears them.
// Paths are relative to the working folder, as the game opens them.
uint64_t game_data_hash();

// FNV-1a (64 bits) of `size` bytes, continuing from `hash` (start with
// fnv_offset).
uint64_t fnv1a(uint64_t hash, const void* data, unsigned long size);
const uint64_t fnv_offset = 14695981039346656037ull;

// The program's version as the build names it (CMake's project version,
// e.g. "1.0.0"): every commit of one version reads the others' replays.
const char* replay_build_version();
