// The set-up every fuzz target shares: SDL started headless with the game's
// screen depth (and mixer, where sounds are loaded), and a scratch folder of
// its own where each run writes its input as the file the reader opens.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Makes the run's one engine context current (made at the first call);
// fuzz_start_sdl calls it, and so does every target before it uses the engine.
void fuzz_use_context();

// Starts SDL with the dummy drivers (unless others are chosen), sets a
// width x height, 16-bit video mode as the context's `screen` and, with
// `with_mixer`, opens the mixer in the game's format. False when any of it
// fails; the caller aborts then.
bool fuzz_start_sdl(int width, int height, bool with_mixer);

// Makes a fresh folder under /tmp named after `tag` and notes the working
// folder it was called from. False when either fails. Called once.
bool fuzz_make_scratch(const char* tag);

// Goes into the scratch folder, or back to the noted folder after a run, so
// that libFuzzer's relative corpus and artifact paths keep their meaning.
// Both abort on failure: a run outside its folder would test nothing.
void fuzz_enter_scratch();
void fuzz_leave_scratch();

// Writes `size` bytes to `path` (relative to the current folder), replacing
// the file; aborts when it cannot.
void fuzz_write_file(const char* path, const uint8_t* data, size_t size);
