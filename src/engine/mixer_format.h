// The one sound format of the game: the mixer opens with it, the data forge
// writes its sounds at its rate, and every test or tool that opens a mixer of
// its own takes the same. SDL-free, so the forge can include it.
#pragma once

enum {
    mixer_rate = 22050,         // samples a second
    mixer_channels = 2,         // stereo: the spray pans with the pointer
    mixer_chunk_frames = 1024,  // frames the device asks for at a time
};
