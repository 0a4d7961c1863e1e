// The game's music: both pieces loaded once at start-up (music_files.h), and
// the one the screens ask for played in a loop. SDL_mixer 1.2 plays one piece
// at a time and blocks a piece that starts while another fades out, so a
// change is made in two steps across passes: the old piece fades out, and
// once it is quiet the new one fades in. Every mixer call goes through the
// seam; the game itself never calls this (a replay records no music).
#pragma once

#include <SDL_mixer.h>
#include <stdint.h>

#include <vector>

#include "engine/music_files.h"

class music_player {
public:
    enum {
        fade_out_ms = 700,  // the piece that goes
        fade_in_ms = 1500,  // the piece that comes
    };

    // Loads every piece from its path, relative to the working folder, when
    // audio_ok is set. A missing or refused file prints "music %s wasn't
    // found" and that piece stays silent; the game goes on.
    void load();

    // Halts the music and frees every piece; for shutdown.
    void free_all();

    // Asks for `piece` (music_silence: none) from now on; update plays it.
    void request(music_piece piece);

    // Called once a pass: when another piece than the one playing is wanted,
    // fades the playing one out, and in a later pass, once it is quiet, fades
    // the wanted one in, looping it for ever. Makes no call when audio_ok is
    // 0 or nothing changes.
    void update();

    // The piece asked for, and the piece started last (music_silence while a
    // change fades out or when none plays).
    music_piece wanted() const { return wanted_; }
    music_piece playing() const { return playing_; }

    // The loaded piece, or null when its file was missing or refused.
    Mix_Music* piece(music_piece which) const;

private:
    Mix_Music* pieces_[music_piece_count] = {};
    // Each piece's file: the mixer reads it from here while it plays.
    std::vector<uint8_t> bytes_[music_piece_count];
    music_piece wanted_ = music_silence;
    music_piece playing_ = music_silence;
    bool fading_out_ = false;
};

// The program's one player is the engine context's background_music.
