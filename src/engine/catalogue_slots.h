// The slot numbers that bind the catalogue's files to the code. The game
// addresses every image and sound by these numbers only, and the data forge
// writes "datalist" with its files at the same numbers. SDL-free, so the
// forge can include it.
#pragma once

enum { image_slot_count = 150, sound_slot_count = 50 };

// The slots the program uses. The order of lines in "datalist" binds the data
// to these numbers; all other slots may be empty or hold anything.
enum image_slot {
    img_menu_background = 1,  // main menu and authors screen
    img_playfield = 2,        // game background; marks get painted into it
    img_player = 3,           // 24 direction frames, 50 pixels apart
    img_cursor = 4,           // mouse-cursor sprite
    img_shot = 5,
    img_bonus = 6,  // frame 0 health, frame 1 bomb
    img_bite_mark = 7,
    img_chaser = 8,  // 8 + variant (0 or 1)
    img_blast = 13,  // four frames
    img_bomb_icon = 14,
    img_crosser = 15,  // left, right, death mark
};

enum sound_slot {
    snd_click = 0,             // channel 0
    snd_spray = 1,             // channel 1, loops
    snd_bomb = 2,              // channel 3
    snd_high_score = 3,        // channel 1
    snd_game_start = 4,        // channel 2
    snd_game_over = 5,         // channel 2
    snd_bomb_bonus = 6,        // channel 2
    snd_health_bonus = 7,      // channel 2
    snd_bonus_arrives = 8,     // channel 2
    snd_enemy_death = 9,       // channel 4
    snd_chaser_bite = 10,      // channel 4
    snd_crosser_arrives = 11,  // channel 4
};
