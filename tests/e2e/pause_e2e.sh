#!/bin/bash
# The pause in the real game: P stops a game ("Paused" on a black band over
# the frozen field, nothing moves) and P goes on; moving the keyboard focus
# to another window pauses too, and getting it back does not resume; Escape
# ends a paused game.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/pause

# Scores above 0 in every row: the game ended with Escape ranks nowhere.
prepare() { e2e_write_scores scores Ada 38 Bob 34 Cyd 30 Dan 26 Eve 22 Fay 18 Gus 14 Hal 10 Ivy 6 Jon 2; }
E2E_PREPARE=prepare
e2e_start "$binary" "$data" "$dir"
e2e_skip_splashes

# The band above the middle (rows 134..182 for the forged 18-pixel font)
# with the red word in it; the left strip of the band is all black.
paused_shown() {
    [ "$(e2e_count 0 142 100 30 'r == 0 && g == 0 && b == 0')" = 3000 ] &&
        [ "$(e2e_count 260 140 120 18 "$E2E_RED")" -gt 20 ]
}
not_paused() { [ "$(e2e_count 0 142 100 30 'r == 0 && g == 0 && b == 0')" != 3000 ]; }
# Two looks at the whole screen a second apart are the same.
frozen() {
    local first
    first=$(e2e_grab 0 0 640 480)
    sleep 1
    [ "$(e2e_grab 0 0 640 480)" = "$first" ]
}

e2e_play
e2e_press w  # hides the controls shown at the first game
sleep 0.3
not_paused || e2e_fail "the game showed the pause band before P"
e2e_press p
e2e_wait_for 5 paused_shown || e2e_fail "P did not show Paused"
[ -n "${E2E_PAUSE_SHOT:-}" ] && e2e_shot "$E2E_PAUSE_SHOT"
# Under "Paused", how to go on and how to end, in white, centred: its white
# pixels span most of a line and sit as far from the left edge as from the
# right (the forged font's line: 18 pixels from y 158).
hint_span=$(e2e_pixels 0 158 640 18 | awk '{
    x = (NR - 1) % 640; r = $1; g = $2; b = $3
    if (r > 200 && g > 200 && b > 200) { if (lo == "" || x < lo) lo = x; if (x > hi) hi = x; n++ }
} END { print n + 0, lo + 0, hi + 0 }')
read -r hint_pixels hint_left hint_right <<<"$hint_span"
[ "$hint_pixels" -gt 300 ] && [ $((hint_right - hint_left)) -gt 200 ] ||
    e2e_fail "no line of words under Paused: $hint_span"
[ $((hint_left + hint_right - 639)) -le 3 ] && [ $((hint_left + hint_right - 639)) -ge -3 ] ||
    e2e_fail "the words under Paused are not centred: $hint_span"
frozen || e2e_fail "the field moved while paused"
e2e_in_game || e2e_fail "the health bar went away while paused"
e2e_press p
e2e_wait_for 5 not_paused || e2e_fail "P did not resume the game"
e2e_wait_for 5 e2e_in_game || e2e_fail "the game did not go on after P"

# The focus moves to another window: the game pauses, and stays paused when
# the focus comes back.
xmessage -geometry +0+300 "another window" &
other_pid=$!
find_other() { other=$(xdotool search --name '^xmessage$' 2>/dev/null | head -1); [ -n "$other" ]; }
e2e_wait_for 10 find_other || e2e_fail "the other window did not appear"
focus_other() { xdotool windowfocus "$other" 2>/dev/null; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$other" ]; }
e2e_wait_for 5 focus_other || e2e_fail "the other window did not take the focus"
kill "$other_pid" 2>/dev/null
wait "$other_pid" 2>/dev/null
e2e_wait_for 5 paused_shown || e2e_fail "losing the focus did not pause the game"
e2e_wait_for 5 e2e_focused || e2e_fail "the game window did not take the focus back"
sleep 0.5
paused_shown || e2e_fail "getting the focus back resumed the game"
frozen || e2e_fail "the field moved while paused by the focus"

# Escape ends the paused game: back to the main menu.
e2e_press Escape
e2e_wait_for 10 e2e_menu_widgets || e2e_fail "Escape did not end the paused game"
e2e_quit
e2e_finish "P pauses and resumes, focus loss pauses, Escape ends a paused game"
