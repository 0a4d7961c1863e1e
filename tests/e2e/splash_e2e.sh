#!/bin/bash
# The real game in Xvfb: the window opens with its caption, the engine splash
# shows, a key press skips to the studio splash and another to the menus, and
# a termination request ends the game with status 0 and the seed line alone
# on standard output.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3

e2e_start "$binary" "$data" "$work/splash"

e2e_wait_for 5 e2e_centre_lit || e2e_fail "the engine splash is not shown"
e2e_shot "$work/splash/first.png"
first=$(e2e_pixel 320 240)

e2e_press space
changed() { [ "$(e2e_pixel 320 240)" != "$first" ]; }
e2e_wait_for 5 changed || e2e_fail "a key press did not end the engine splash"
e2e_shot "$work/splash/second.png"
second=$(e2e_pixel 320 240)
cmp -s "$work/splash/first.png" "$work/splash/second.png" && e2e_fail "the two splash screens look the same"

e2e_press space
moved_on() { [ "$(e2e_pixel 320 240)" != "$second" ]; }
e2e_wait_for 5 moved_on || e2e_fail "a key press did not end the studio splash"

kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 10
[ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after SIGTERM"
grep -qxE "Random seed -?[0-9]+" "$work/splash/stdout.txt" || e2e_fail "no seed line"
[ "$(wc -l < "$work/splash/stdout.txt")" -eq 1 ] || e2e_fail "more than the seed on standard output"
e2e_finish "splash screens, key skipping, clean termination"
