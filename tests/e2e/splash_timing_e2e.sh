#!/bin/bash
# Without any input each splash screen stays for its 8 seconds: the engine
# splash, then the studio splash, then the main menu some 16 seconds after the
# window opened.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/splash_timing

e2e_start "$binary" "$data" "$dir"
opened=$SECONDS
e2e_wait_for 5 e2e_centre_lit || e2e_fail "the engine splash is not shown"
e2e_shot "$dir/engine.png"

sleep_until() { local t=$((opened + $1)); while [ $SECONDS -lt $t ]; do sleep 0.2; done; }
same_as() { convert "$1" rgb:- | cmp -s - <(convert "$2" rgb:-); }

sleep_until 6
e2e_shot "$dir/at6.png"
same_as "$dir/engine.png" "$dir/at6.png" || e2e_fail "the engine splash did not stay for 6 seconds"

sleep_until 11
e2e_shot "$dir/at11.png"
same_as "$dir/engine.png" "$dir/at11.png" && e2e_fail "the engine splash is still shown after 11 seconds"

sleep_until 14
e2e_shot "$dir/at14.png"
same_as "$dir/at11.png" "$dir/at14.png" || e2e_fail "the studio splash did not stay"

sleep_until 19
e2e_shot "$dir/at19.png"
same_as "$dir/at14.png" "$dir/at19.png" && e2e_fail "the studio splash is still shown after 19 seconds"
[ "$(e2e_pixel 320 318)" != "$(e2e_pixel 320 240)" ] || e2e_fail "no main menu after the splashes"

kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 10
[ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after SIGTERM"
e2e_finish "splash screens keep their time without input"
