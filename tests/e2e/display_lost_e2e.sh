#!/bin/bash
# The X server goes away under the running game, as when a remote session or
# a nested server ends: the game ends with status 1 within 2 seconds and
# leaves "scores" as it was.
#   menu: on the main menu;
#   game: during a game, the spray held;
#   name: in the name entry of a ranked game, part of the name typed.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 moment=$4
dir=$work/display_lost_$moment

# A table that a single kill (20 points) enters at its last row.
prepare() { e2e_write_scores scores A 900 B 800 C 700 D 600 E 500 F 400 G 300 H 200 I 100 J 10; }
E2E_PREPARE=prepare
e2e_start "$binary" "$data" "$dir"
cp -p "$dir/scores" "$work/display_lost_$moment.scores"
e2e_skip_splashes

case $moment in
menu) ;;
game)
    e2e_play
    xdotool mousemove 420 240 mousedown 1 sleep 0.5 mousemove 220 240
    e2e_in_game || e2e_fail "the game did not go on while the player sprayed" ;;
name)
    e2e_play
    e2e_bomb_when_below 100
    e2e_press Escape
    entry() { ! e2e_menu_widgets && [ "$(e2e_red_rows)" = 9 ]; }
    e2e_wait_for 5 entry || e2e_fail "no name entry at row 9 (red rows: '$(e2e_red_rows)')"
    xdotool type --delay 50 "Ma"
    typed() { [ "$(e2e_count 258 "$(e2e_row_y 9)" 100 "$E2E_ROW_HEIGHT" "$E2E_RED")" -gt 20 ]; }
    e2e_wait_for 5 typed || e2e_fail "the typed letters are not drawn in row 9" ;;
*)
    echo "display_lost_e2e.sh: unknown moment '$moment'" >&2
    exit 2 ;;
esac
e2e_shot "$dir/before.png"

# The server goes; the game sees it at its next X call.
kill "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
gone=$(date +%s%N)
e2e_wait_exit 10
elapsed=$((($(date +%s%N) - gone) / 1000000))
# cpu_ticks: the game's processor time so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$E2E_GAME_PID/stat" 2>/dev/null; }
if [ "$E2E_STATUS" = timeout ]; then
    before=$(cpu_ticks)
    sleep 1
    e2e_fail "the game still runs 10 s after the display went, using $(($(cpu_ticks) - before)) of" \
        "$(getconf CLK_TCK) processor ticks a second"
fi
[ "$E2E_STATUS" = 1 ] || e2e_fail "exit status $E2E_STATUS after the display went, expected 1"
[ $elapsed -le 2000 ] || e2e_fail "the game took $elapsed ms to end after the display went"
cmp -s "$work/display_lost_$moment.scores" "$dir/scores" || e2e_fail "scores changed"
ls "$dir" | grep -E '^(scores|The Best Players\.url)\.' && e2e_fail "temporary files were left"
e2e_finish "display lost on the $moment: status 1 after $elapsed ms, scores kept"
