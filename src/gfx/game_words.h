// Every sentence the game says to the player, in one table, so the words can
// be read, changed and translated together. Each line fits the 640-pixel
// screen in the game's font.
#pragma once

namespace words {

// Over the frozen field while a game is paused.
constexpr const char* paused = "Paused";
// %s: the pause key's name.
constexpr const char* paused_hint = "%s resumes, Escape ends the game";

// Over the frozen field during the hold after the last of the health.
constexpr const char* game_over = "Game over";
// Followed by the score, as "Score 1234".
constexpr const char* final_score = "Score %d";

// Under the high-score table while the name is typed.
constexpr const char* new_best = "New best score! Type your name and press Return";
constexpr const char* top_ten = "A top-ten score!";

// Under "Write your e-mail:" on the e-mail prompt; the last line is followed
// by the shortcut file's path.
constexpr const char* email_optional = "Optional: leave it empty and press Return.";
constexpr const char* email_sent_when = "It is sent only when you open the file";
// In the browser the page goes to the hall of fame after the Return.
constexpr const char* email_sent_web = "It is sent with your score to the hall of fame.";

// The controls, over the field at the first game of a run.
constexpr int control_line_count = 6;
constexpr const char* controls[control_line_count] = {
    "Keys W A S D walk, the mouse aims",
    "Left button sprays, right button drops a bomb",
    "P pauses, Escape ends the game",
    "Gamepad: left stick walks, right stick aims",
    "Right trigger sprays, left trigger drops a bomb",
    "Any key or click hides this",
};

// Over a recorded game watched with --replay: what the window shows, and
// while it is held, the viewer's keys.
constexpr const char* replay = "Replay";
constexpr const char* replay_keys = "Space goes on, + and - change the speed, Home starts again";

}  // namespace words
