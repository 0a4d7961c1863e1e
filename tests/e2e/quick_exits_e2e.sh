#!/bin/bash
# Games that end early, in the real game: Escape pressed at once ends a game
# with a score of 0, which goes straight back to the main menu with no row
# marked and leaves "scores" as it was; a close request of the window during
# a game ends the program with status 0 without ranking the game.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 close_window=$4
dir=$work/quick_exits

prepare() { e2e_write_scores scores Ada 38 Bob 34 Cyd 30 Dan 26 Eve 22 Fay 18 Gus 14 Hal 10 Ivy 6 Jon 2; }
E2E_PREPARE=prepare
e2e_start "$binary" "$data" "$dir"
e2e_skip_splashes
cp -p "$dir/scores" "$dir/scores.before"
scores_inode=$(stat -c %i "$dir/scores")
untouched() {
    cmp -s "$dir/scores.before" "$dir/scores" && [ "$(stat -c %i "$dir/scores")" = "$scores_inode" ] &&
        [ "$(stat -c %Y "$dir/scores")" = "$(stat -c %Y "$dir/scores.before")" ]
}

# Escape at once: back on the main menu with its buttons, nothing red, no
# name entry (the menu's widgets would not come back while it waited).
e2e_play
e2e_press Escape
e2e_wait_for 5 e2e_menu_widgets || e2e_fail "Escape did not end the game"
[ "$(e2e_red_rows)" = "" ] || e2e_fail "a score of 0 marked the rows '$(e2e_red_rows)'"
untouched || e2e_fail "a game ended at once changed scores"

# A game with some spraying, then the window's close request.
e2e_play
xdotool mousemove 420 240 mousedown 1 sleep 0.5 mousemove 220 240 sleep 0.5 mouseup 1
e2e_in_game || e2e_fail "the game did not go on while the player sprayed"
"$close_window" "$E2E_WINDOW" || e2e_fail "close_window could not reach the window"
e2e_wait_exit 10
[ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after a close request during a game"
untouched || e2e_fail "closing the window during a game changed scores"
[ -e "$dir/The Best Players.url" ] && e2e_fail "a shortcut was written"
[ -s "$dir/stderr.txt" ] && e2e_fail "messages on standard error: $(cat "$dir/stderr.txt")"
# The last replay is the closed game's, up to the frame that took the request.
line=$(cd "$dir" && "$binary" --verify replays/last.vxr) ||
    e2e_fail "the game ended by a close request does not verify: '$line'"
[[ "$line" =~ ^score\ [0-9]+,\ passes\ [0-9]+,\ state\ hash\ matches$ ]] ||
    e2e_fail "--verify of the game ended by a close request says '$line'"
e2e_finish "Escape at once, close request during a game, its replay verified"
