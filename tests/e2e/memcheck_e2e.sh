#!/bin/bash
# The real game under valgrind's memcheck in Xvfb: past the splash screens to
# the main menu, a game started with the Play button and played for a few
# seconds (spray, walk, a bomb), ended with Escape (a name and an e-mail typed
# should the score count), the authors screen and back, then the window
# closed. Any invalid read or write, use of an undefined value, bad free or
# definite leak that the suppressions (the platform libraries' own findings)
# do not cover makes valgrind end with status 99 and fails the test.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 close_window=$4 suppressions=$5
dir=$work/memcheck

memcheck_fail() {
    [ -f "$dir/memcheck.log" ] && grep -A30 -E "^==[0-9]+== [A-Z]" "$dir/memcheck.log" | head -150 >&2
    e2e_fail "$*"
}

# Everything runs some twenty times slower under memcheck.
E2E_WINDOW_WAIT=90
e2e_start valgrind "$data" "$dir" --tool=memcheck --error-exitcode=99 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --track-origins=yes --num-callers=30 --suppressions="$suppressions" \
    --log-file=memcheck.log "$binary"

# The main menu, known by its column of buttons against the pointer parked
# away from them.
buttons() { convert "$1" -crop 124x108+258+302 +repage rgb:"$2" 2>/dev/null; }
shot_buttons() { e2e_shot "$dir/now.png" && buttons "$dir/now.png" "$dir/$1.rgb"; }
menu_shown() {
    e2e_press space
    sleep 1
    xdotool mousemove 630 10
    e2e_main_menu_drawn
}
e2e_wait_for 120 menu_shown || memcheck_fail "the main menu did not appear"
sleep 1
shot_buttons menu
on_menu() { xdotool mousemove 630 10 && sleep 0.5 && shot_buttons now && cmp -s "$dir/menu.rgb" "$dir/now.rgb"; }
off_menu() { ! on_menu; }

e2e_click 320 318
e2e_wait_for 60 off_menu || memcheck_fail "the Play button did not start a game"
# Spray while the pointer circles the middle twice, where the bacteria walk
# in at the player; walk, drop a bomb.
xdotool mousemove 440 240 mousedown 1
for point in "405 155" "320 120" "235 155" "200 240" "235 325" "320 360" "405 325" "440 240" \
    "405 155" "320 120" "235 155" "200 240" "235 325" "320 360" "405 325" "440 240"; do
    xdotool mousemove $point
    sleep 0.5
done
xdotool mouseup 1 keydown w keydown d sleep 1 keyup w keyup d
xdotool mousemove 200 150 click 3
sleep 1
xdotool mousemove 320 240 key Escape

# A score that counts asks for a name, a new best one then for an e-mail.
for attempt in 1 2 3 4 5 6; do
    on_menu && break
    xdotool mousemove 320 240 type --delay 100 "Val"
    xdotool key Return
    sleep 3
done
e2e_wait_for 60 on_menu || memcheck_fail "the main menu did not come back after the game"

e2e_click 320 356
e2e_wait_for 60 off_menu || memcheck_fail "the Authors button did not open the authors screen"
e2e_click 320 465
e2e_wait_for 60 on_menu || memcheck_fail "the Back button did not return to the main menu"

"$close_window" "$E2E_WINDOW" || memcheck_fail "close_window could not reach the window"
# Shutdown and the leak search take a while under memcheck.
e2e_wait_exit 120
[ "$E2E_STATUS" = "0" ] || memcheck_fail "exit status $E2E_STATUS under memcheck (99: a finding)"
grep -q "ERROR SUMMARY: 0 errors" "$dir/memcheck.log" || memcheck_fail "memcheck found errors"
e2e_finish "memcheck: menus, a game, the authors screen, close"
