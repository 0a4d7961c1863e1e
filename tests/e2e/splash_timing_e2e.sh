#!/bin/bash
# Without any input each splash screen stays for its 8 seconds: the engine
# splash, then the studio splash, then the main menu some 16 seconds after the
# window opened.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/splash_timing

e2e_start "$binary" "$data" "$dir"
# The engine splash starts between the program's start (E2E_LAUNCH_MS) and
# the first sight of it (opened), both in milliseconds; a loaded machine can
# put seconds between the two. So "still shown" is looked at a time after
# the program's start, which the splash cannot have outlived, and "moved
# on" a time after the first sight. The screen is told apart by a
# fingerprint (a plain XGetImage, quick even on a loaded machine); the
# screenshots are for a look at a failure.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
e2e_wait_for 5 e2e_centre_lit || e2e_fail "the engine splash is not shown"
opened=$(now_ms)
screen() { e2e_grab 0 0 640 480; }
engine=$(screen)
e2e_shot "$dir/engine.png"

# look_at <from> <seconds> <name>: waits until that many seconds after the
# moment (launched or opened) and sets `seen` to the screen's fingerprint.
launched=$E2E_LAUNCH_MS
look_at() {
    local t=$((${!1} + $2 * 1000))
    while [ "$(now_ms)" -lt $t ]; do sleep 0.05; done
    seen=$(screen)
    e2e_shot "$dir/$3.png"
}

look_at launched 6 at6
[ "$seen" = "$engine" ] || e2e_fail "the engine splash did not stay for 6 seconds"

look_at opened 11 at11
[ "$seen" = "$engine" ] && e2e_fail "the engine splash is still shown after 11 seconds"
studio=$seen

look_at launched 14 at14
[ "$seen" = "$studio" ] || e2e_fail "the studio splash did not stay"

look_at opened 19 at19
[ "$seen" = "$studio" ] && e2e_fail "the studio splash is still shown after 19 seconds"
[ "$(e2e_pixel 320 318)" != "$(e2e_pixel 320 240)" ] || e2e_fail "no main menu after the splashes"

kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 10
[ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after SIGTERM"
e2e_finish "splash screens keep their time without input"
