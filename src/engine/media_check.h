// The gate in front of SDL's BMP and WAV readers and SDL_mixer's Ogg Vorbis
// music. SDL 1.2 trusts the headers
// of the files it loads: a crafted colour count or pixel index, a huge or
// negative size, cut-off pixel data or a chunk length of gigabytes makes it
// write or read past its buffers or try to allocate gigabytes. So every image
// and sound the game opens is read once into memory, checked here, and only
// those checked bytes go to SDL; the file cannot change between check and load.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <stddef.h>
#include <stdint.h>

#include <vector>

// Why a file was refused, or media_accepted when it passed.
enum media_verdict {
    media_accepted,
    media_unreadable,  // missing, not a regular file, or a read error
    media_too_large,   // more than media_file_limit bytes
    // BMP
    bmp_bad_signature,          // not "BM", or shorter than the file header
    bmp_bad_header_size,        // not 40, 108 or 124 bytes, or cut off
    bmp_bad_planes,             // not 1
    bmp_bad_depth,              // not 1, 4, 8, 16, 24 or 32 bits per pixel
    bmp_bad_compression,        // neither none nor bit fields (16 and 32 bits)
    bmp_bad_masks,              // bit fields that are empty, overlap or are ragged
    bmp_bad_colour_count,       // more palette colours than the depth can index
    bmp_bad_dimensions,         // width or height outside 1 to bmp_max_side
    bmp_bad_pixel_offset,       // pixels overlap the headers or palette, or lie past the end
    bmp_truncated_pixels,       // the rows do not fit inside the file
    bmp_index_outside_palette,  // a pixel names a colour the palette does not have
    // WAV
    wav_bad_signature,   // not RIFF ... WAVE
    wav_bad_riff_size,   // the RIFF size claims more than the file holds
    wav_bad_chunk,       // a chunk past the RIFF data, or before the data empty or odd
    wav_fmt_not_first,   // something other than LIST or fact before the format
    wav_fmt_too_short,   // a format chunk under 16 bytes
    wav_not_pcm,         // compressed (ADPCM and the like) or extensible
    wav_bad_channels,    // not 1 or 2
    wav_bad_bits,        // not 8 or 16
    wav_bad_rate,        // outside wav_min_rate to wav_max_rate
    wav_bad_block_size,  // block align or byte rate disagree with the format
    wav_no_data,         // the file ends before a data chunk
    wav_bad_data_size,   // an empty data chunk, or one of partial sample frames
    // Ogg Vorbis
    ogg_bad_signature,    // not "OggS" at the start, or shorter than a page header
    ogg_bad_page,         // a page of another version or flags, or one past the end
    ogg_bad_checksum,     // a page whose CRC does not match its bytes
    ogg_bad_sequence,     // pages of more than one stream, out of order, or bad
                          // begin and end marks (one stream, start to end)
    ogg_not_vorbis,       // the first packet is no Vorbis identification header
    ogg_bad_channels,     // not 1 or 2
    ogg_bad_rate,         // outside wav_min_rate to wav_max_rate
    ogg_bad_block_sizes,  // block sizes outside 64 to 8192, or short over long
    ogg_no_comment,       // the second packet is no Vorbis comment header
    ogg_bad_length,       // no samples, or more than ogg_max_seconds of them
};

enum media_limits {
    // Read bound for one image or sound file; the game's largest are ~1 MiB.
    media_file_limit = 32 * 1024 * 1024,
    bmp_max_side = 8192,
    wav_min_rate = 8000,
    wav_max_rate = 48000,
    ogg_max_seconds = 600,  // the longest piece of music that is taken
};

// Checks BMP bytes: headers, depth, compression, sizes, palette, and that the
// pixel rows fit and every palette index is inside the palette.
media_verdict check_bmp(const uint8_t* bytes, size_t size);

// Checks WAV bytes: RIFF/WAVE chunks that fit, the format chunk first, plain
// PCM of 1 or 2 channels and 8 or 16 bits at a sane rate, then a data chunk.
media_verdict check_wav(const uint8_t* bytes, size_t size);

// Checks Ogg Vorbis bytes: one logical stream of whole pages, each with its
// checksum, numbered from the first (begin mark) to the last (end mark) with
// nothing after it; a Vorbis identification header alone on the first page
// (1 or 2 channels, a sane rate and block sizes), the comment header starting
// the second, and a length of 1 sample to ogg_max_seconds.
media_verdict check_ogg(const uint8_t* bytes, size_t size);

// Reads a whole regular file of at most media_file_limit bytes into `bytes`.
media_verdict read_media_file(const char* path, std::vector<uint8_t>& bytes);

// Reads, checks and loads a BMP through SDL_LoadBMP_RW. Null when the file is
// missing, unreadable, refused by the check or by SDL; nothing is printed.
SDL_Surface* load_checked_bmp(const char* path);

// Reads, checks and loads a WAV through Mix_LoadWAV_RW. Null when the file is
// missing, unreadable, refused by the check or by the mixer; nothing is printed.
Mix_Chunk* load_checked_wav(const char* path);

// Reads, checks and loads Ogg Vorbis music through Mix_LoadMUSType_RW into
// `bytes`, which the mixer keeps reading while the music plays: they must
// stay untouched until after Mix_FreeMusic. Null (and `bytes` empty) as with
// load_checked_wav; nothing is printed.
Mix_Music* load_checked_music(const char* path, std::vector<uint8_t>& bytes);
