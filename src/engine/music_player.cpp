/*
 * Loads each piece once from checked bytes, and changes music in two steps across update passes:
 * the playing piece fades out, passes return early while the mixer still plays it, then the wanted
 * piece fades in, looped. request only records the wish, so update acts on it at its next pass.
 */
#include "engine/music_player.h"

#include <stdio.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/media_check.h"
#include "engine/platform.h"

void music_player::load() {
    if (engine_ctx().audio_ok != 1)
        return;
    for (int which = 0; which < music_piece_count; ++which) {
        // A loaded piece is kept, so a second load only retries the missing ones.
        if (pieces_[which])
            continue;
        pieces_[which] = load_checked_music(music_files[which], bytes_[which]);
        if (!pieces_[which])
            fprintf(stderr, "music %s wasn't found\n", music_files[which]);
    }
}

void music_player::free_all() {
    // Halted before freeing, because the mixer reads bytes_ until Mix_FreeMusic.
    if (piece(playing_) || fading_out_)
        platform().halt_music();
    for (int which = 0; which < music_piece_count; ++which) {
        if (pieces_[which])
            Mix_FreeMusic(pieces_[which]);
        pieces_[which] = nullptr;
        bytes_[which].clear();
    }
    wanted_ = music_silence;
    playing_ = music_silence;
    fading_out_ = false;
}

void music_player::request(music_piece which) {
    // Anything outside the pieces, such as 5, becomes silence.
    wanted_ = which >= 0 && which < music_piece_count ? which : music_silence;
}

Mix_Music* music_player::piece(music_piece which) const {
    return which >= 0 && which < music_piece_count ? pieces_[which] : nullptr;
}

void music_player::update() {
    if (engine_ctx().audio_ok != 1)
        return;
    if (fading_out_) {
        // Starting a piece now would block the game until the fade ends.
        if (platform().music_playing())
            return;
        fading_out_ = false;
    }
    if (wanted_ == playing_)
        return;
    // Menu playing and game wanted: this pass fades the menu out and sets playing_ to silence; a
    // later quiet pass starts the game piece.
    if (piece(playing_)) {
        platform().fade_out_music(fade_out_ms);
        playing_ = music_silence;
        fading_out_ = true;
        return;
    }
    // A piece whose file was missing plays as silence.
    if (Mix_Music* next = piece(wanted_))
        platform().fade_in_music(next, -1, fade_in_ms);
    // Set even for a missing piece, so it is not retried every pass.
    playing_ = wanted_;
}
