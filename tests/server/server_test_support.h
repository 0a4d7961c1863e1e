// Helpers of the score server's tests: submissions as the game writes them,
// scratch folders, and a PostgreSQL cluster of the test's own.
#pragma once

#include <string>

// The query of the game's shortcut (after "?"): gid, player, score, email,
// rand and check, encoded with the game's own percent_encode and md5_hex.
std::string game_query(const std::string& name, int score, const std::string& email, int rand,
                       const std::string& secret);

// The submission line a best game's replay carries (after "submission "):
// player, score, rand and check, encoded as the game's shortcut does.
std::string replay_submission(const std::string& name, int score, int rand,
                              const std::string& secret);

// A fresh empty folder under /tmp that the user nobody can enter; removed by
// remove_tree.
std::string make_scratch_dir(const char* stem);
void remove_tree(const std::string& path);

// Writes `text` to `path` with the mode `mode`; false on failure.
bool write_text_file(const std::string& path, const std::string& text, int mode = 0644);
