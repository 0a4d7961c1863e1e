#!/bin/bash
# The replay viewer's keys on a golden game watched with `vexalon --replay`:
# "Replay" at the top and the progress bar at the bottom; P holds the watch
# ("Paused" in red, nothing moves) and + shows the new speed while held; P
# goes on, Right hurries it one step (and no more once released), - brings
# it back to 1x a step at a time and Home starts it again (the bar goes back,
# then on); Escape ends it cleanly, status 0 and nothing on standard error.
# E2E_VIEWER_SHOT names a screenshot to take while held.
#
# Right and Home carry no text: sdl12-compat hands on the press of such a key
# tapped between two looks at the events together with its release, and then
# repeats the released key until another goes down (the SDL seam drops those
# repeats). Hence the looks at the speed a second after Right, and at the bar
# moving on after Home.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 golden=$4
dir=$work/replay_viewer

prepare() { mkdir -p recorded && cp "$golden"/bombs.vxr recorded/; }
E2E_PREPARE=prepare
E2E_WINDOW_NAME="^Vexalon by Dorvanek - replay$"

# The label's box at the top middle, and the colours of its words.
E2E_AMBER='r > 200 && g > 160 && g < 230 && b < 100'
label_count() { e2e_count 228 4 184 22 "$1"; }
label_shown() { [ "$(label_count "$E2E_WHITE")" -gt 20 ]; }
paused_shown() { label_shown && [ "$(label_count "$E2E_RED")" -gt 10 ]; }
not_paused() { label_shown && [ "$(label_count "$E2E_RED")" = 0 ]; }
speed_shown() { [ "$(label_count "$E2E_AMBER")" -gt 10 ]; }
at_normal_speed() { label_shown && [ "$(label_count "$E2E_AMBER")" = 0 ]; }
# The progress bar: the bottom rows, filled from the left in amber.
bar_reaches() { e2e_is "$1" 478 "$E2E_AMBER"; }
bar_short_of() { e2e_is 0 478 "$E2E_AMBER" && ! bar_reaches "$1"; }
# Two looks at the whole screen a second apart are the same.
frozen() {
    local first
    first=$(e2e_grab 0 0 640 480)
    sleep 1
    [ "$(e2e_grab 0 0 640 480)" = "$first" ]
}

e2e_start "$binary" "$data" "$dir" --replay recorded/bombs.vxr
e2e_wait_for 10 e2e_in_game || e2e_fail "the replay does not show the game"
e2e_wait_for 5 label_shown || e2e_fail "no \"Replay\" at the top"
e2e_wait_for 5 bar_reaches 2 || e2e_fail "no progress bar at the bottom"
at_normal_speed || e2e_fail "a speed shown at 1x"

e2e_press p
e2e_wait_for 5 paused_shown || e2e_fail "P did not show Paused"
frozen || e2e_fail "the game moved while held"
e2e_press plus
e2e_wait_for 5 speed_shown || e2e_fail "+ did not show the new speed"
# The amber "2x", to know the speed by when it comes back.
speed_2x=$(label_count "$E2E_AMBER")
[ -n "${E2E_VIEWER_SHOT:-}" ] && e2e_shot "$E2E_VIEWER_SHOT"
frozen || e2e_fail "+ moved a held game"
e2e_press p
e2e_wait_for 5 not_paused || e2e_fail "P did not go on"

# 4x: a quarter of the 55 s game in under 4 s of watching.
e2e_press Right
speed_left_2x() { speed_shown && [ "$(label_count "$E2E_AMBER")" != "$speed_2x" ]; }
e2e_wait_for 5 speed_left_2x || e2e_fail "Right did not hurry the watch"
speed_4x=$(label_count "$E2E_AMBER")
# A released key repeats no more: past the runtime's repeat delay (500 ms)
# the speed is still the one step.
sleep 1
[ "$(label_count "$E2E_AMBER")" = "$speed_4x" ] || e2e_fail "Right went on hurrying the watch after its release"
e2e_wait_for 30 bar_reaches 200 || e2e_fail "the watch did not go on at 4x"
# One step at a time: each press is seen before the next is sent.
speed_is_2x() { [ "$(label_count "$E2E_AMBER")" = "$speed_2x" ]; }
e2e_press minus
e2e_wait_for 5 speed_is_2x || e2e_fail "- did not bring the speed down to 2x"
e2e_press minus
e2e_wait_for 5 at_normal_speed || e2e_fail "- did not bring the speed back to 1x"
e2e_press Home
e2e_wait_for 5 bar_short_of 150 || e2e_fail "Home did not start the game again"
e2e_wait_for 10 e2e_in_game || e2e_fail "the game did not show again after Home"
# Started once, the game goes on (some 12 pixels of bar a second at 1x).
e2e_wait_for 10 bar_reaches 30 || e2e_fail "the game did not go on after Home"

e2e_press Escape
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Escape"
[ -s "$dir/stderr.txt" ] && e2e_fail "messages on standard error: $(cat "$dir/stderr.txt")"
[ -e "$dir/replays" ] && e2e_fail "watching a replay wrote replays"
e2e_finish "the viewer held, hurried, started again and ended a watch"
