// What the chaser and the crosser share: how they die and how they bite. Each
// update starts with this; only what the enemy does when it neither dies nor
// bites (walking at the player, sweeping across) is its own.
#pragma once

class target_entity;

// One enemy kind's side of the shared rules.
struct enemy_rules {
    int points;         // added to the score when it dies
    int death_frame;    // frame of its strip painted as its death mark
    float bite_damage;  // health a second it takes from a touching player
    int bite_sound;     // sound slot played on channel 4 while it bites; -1 none
};

// What became of the enemy this frame.
enum enemy_outcome {
    enemy_died,   // below 0 energy: gone, counted, marked and heard
    enemy_bites,  // touching the player: it stands still while it bites
    enemy_free,   // neither: it moves as its kind does
};

// Below 0 energy the enemy dies: alive 0, its points to the score, its death
// mark painted, the death sound on channel 4. Else, touching its game's
// player, it bites: frame_time x bite_damage off the player's health, a bite
// mark, and the bite sound when there is one, audio is on and channel 4 is
// silent. The enemy must belong to a game scene (game_of).
enemy_outcome die_or_bite(target_entity& enemy, const enemy_rules& rules);
