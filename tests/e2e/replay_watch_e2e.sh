#!/bin/bash
# `vexalon --replay`: a recorded game played back in the window. The short
# golden game (the player stands still and is overrun) is watched to its end
# and the program leaves by itself with status 0; the Escape game is watched
# until the game shows, a screenshot is taken, and Escape ends the watch with
# status 0. Neither watch touches the table or writes a replay.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 golden=$4
dir=$work/replay_watch

prepare() { mkdir -p recorded && cp "$golden"/*.vxr recorded/; }
E2E_PREPARE=prepare
E2E_WINDOW_NAME="^Vexalon by Dorvanek - replay$"

# --- The short game, to its end. ---
e2e_start "$binary" "$data" "$dir" --replay recorded/short.vxr
e2e_wait_for 10 e2e_in_game || e2e_fail "the replay does not show the game"
# The health bar shrinks as the chasers bite, as it did in the game.
dying() { e2e_health_below 50; }
e2e_wait_for 40 dying || e2e_fail "the replayed player's health did not go down"
e2e_wait_exit 40
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS at the end of the replay"
[ -s "$dir/stderr.txt" ] && e2e_fail "messages on standard error: $(cat "$dir/stderr.txt")"
[ -e "$dir/replays" ] && e2e_fail "watching a replay wrote replays"
e2e_cleanup

# --- The Escape game: a look, then Escape. ---
e2e_start "$binary" "$data" "$dir" --replay recorded/escape.vxr
e2e_wait_for 10 e2e_in_game || e2e_fail "the replay does not show the game"
scored() { [ "$(e2e_score_text)" != "$first_score" ]; }
first_score=$(e2e_score_text)
e2e_wait_for 20 scored || e2e_fail "the replayed score did not change"
e2e_shot "$dir/replay.png"
e2e_press Escape
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Escape"
[ -e "$dir/replays" ] && e2e_fail "watching a replay wrote replays"
[ -e "$dir/The Best Players.url" ] && e2e_fail "watching a replay wrote a shortcut"
e2e_finish "replays watched to their end and ended with Escape"
