#!/bin/bash
# The settings screen keeps what the player sets: Settings on the main menu,
# the music volume dragged down to 0 and Fullscreen ticked (the window goes
# fullscreen at once), back and quit; the settings file says so, and the
# next start is fullscreen and shows the music at 0 on the screen.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/settings
unset VEXALON_SCALE VEXALON_FULLSCREEN
E2E_CONFIG_HOME=$work/settings_config
file=$E2E_CONFIG_HOME/vexalon/settings
rm -rf "$E2E_CONFIG_HOME"
# Room for the picture doubled in fullscreen: 1280 x 960 holds it exactly.
E2E_SCREEN=1280x960x24

# Where the picture sits: scale 1 in the window at the corner, 2 fullscreen.
S=1
at() { echo "$(($1 * S + S / 2)) $(($2 * S + S / 2))"; }
click_at() { local p; p=$(at "$1" "$2"); xdotool mousemove ${p% *} ${p#* } sleep 0.2 click 1; }
park() { local p; p=$(at 600 450); xdotool mousemove ${p% *} ${p#* }; }
pixel_is() { local p; p=$(at "$1" "$2"); e2e_is ${p% *} ${p#* } "$3"; }
grab_at() { local p; p=$(at "$1" "$2"); e2e_grab ${p% *} ${p#* } $(($3 * S)) $(($4 * S)); }
# The Pause button stands where the main menu shows the dish; the Play
# button's left end where the settings screen has its Down button.
settings_up() { pixel_is 256 249 "$E2E_BUTTON" && pixel_is 425 249 "$E2E_BUTTON"; }
menu_up() { pixel_is 270 310 "$E2E_BUTTON" && ! pixel_is 425 249 "$E2E_BUTTON"; }
has_line() { grep -qx "$1" "$file" 2>/dev/null; }

skip_to_menu() {
    centre_lit() { local p; p=$(at 320 240); [ "$(e2e_pixel ${p% *} ${p#* })" != "0,0,0" ]; }
    e2e_wait_for 10 centre_lit || e2e_fail "the engine splash is not shown"
    xdotool key space
    sleep 0.5
    xdotool key space
    e2e_wait_for 10 menu_up || e2e_fail "the main menu did not appear at scale $S"
    park
}
open_settings() {
    click_at 320 432
    park
    e2e_wait_for 10 settings_up || e2e_fail "Settings did not open the settings screen"
}

# First run: no settings file yet, a plain window.
e2e_start "$binary" "$data" "$dir"
skip_to_menu
open_settings
[ -e "$file" ] && e2e_fail "a settings file was written before anything changed"
sleep 0.3
hundred=$(grab_at 540 126 40 18)
# The music bar's track runs from x 270 to 510 at y 124..144: pressed in it
# and dragged to its left end.
xdotool mousemove 420 134 sleep 0.1 mousedown 1 sleep 0.1 mousemove 350 134 sleep 0.1 \
    mousemove 300 134 sleep 0.1 mousemove 280 134 sleep 0.1 mousemove 272 134 sleep 0.1 \
    mousemove 270 134 sleep 0.2 mouseup 1
park
e2e_wait_for 5 has_line "music_volume = 0" || e2e_fail "the music volume did not go to 0: $(cat "$file" 2>&1)"
has_line "sound_volume = 100" || e2e_fail "the sound volume moved with the music's"
sleep 0.3
zero=$(grab_at 540 126 40 18)
[ "$zero" != "$hundred" ] || e2e_fail "the music's value on the screen did not change"
click_at 260 170
S=2
park
e2e_wait_for 10 settings_up || e2e_fail "ticking Fullscreen did not show the screen fullscreen"
e2e_wait_for 5 has_line "fullscreen = 1" || e2e_fail "fullscreen was not saved"
click_at 320 453
e2e_wait_for 10 menu_up || e2e_fail "Back did not go to the main menu"
click_at 320 394
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
e2e_cleanup

# Second run: the file read back; fullscreen from the start.
e2e_start "$binary" "$data" "$dir"
S=2
skip_to_menu
grep -q '^settings:' "$dir/stderr.txt" && e2e_fail "the settings file was refused: $(cat "$dir/stderr.txt")"
open_settings
# Back to a window: then the music's value is drawn at scale 1 again.
click_at 260 170
S=1
park
e2e_wait_for 10 settings_up || e2e_fail "unticking Fullscreen did not go back to a window"
sleep 0.3
[ "$(grab_at 540 126 40 18)" = "$zero" ] || e2e_fail "the music volume was not 0 after the restart"
e2e_wait_for 5 has_line "fullscreen = 0" || e2e_fail "unticking fullscreen was not saved"
has_line "music_volume = 0" || e2e_fail "the music volume was lost"
[ -n "${E2E_SETTINGS_SHOT:-}" ] && e2e_shot "$E2E_SETTINGS_SHOT"
click_at 320 453
e2e_wait_for 10 menu_up || e2e_fail "Back did not go to the main menu"
e2e_quit
e2e_finish "the music at 0 and fullscreen kept across a restart by the settings file"
