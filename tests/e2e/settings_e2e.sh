#!/bin/bash
# The settings screen keeps what the player sets: Settings on the main menu,
# the music volume dragged down to 0 and Fullscreen ticked (the window goes
# fullscreen at once), back to a window with Alt+Return (which leaves the
# setting alone), back and quit; the settings file says so, and the next
# start is fullscreen and shows the music at 0 on the screen.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/settings
unset VEXALON_SCALE VEXALON_FULLSCREEN
E2E_CONFIG_HOME=$work/settings_config
file=$E2E_CONFIG_HOME/vexalon/settings
rm -rf "$E2E_CONFIG_HOME"
# Fullscreen takes the whole screen: 1280 x 960, the picture doubled.
E2E_SCREEN=1280x960x24

# Clicks and probes go to picture pixels, in the window wherever the X server
# shows it (classic SDL puts it at the top left, sdl12-compat centres it).
OX=0 OY=0
place() {
    OX=$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X:/ { print $4 }')
    OY=$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left Y:/ { print $4 }')
}
at() { echo "$((OX + $1)) $((OY + $2))"; }
move_to() { local p; p=$(at "$1" "$2"); xdotool mousemove ${p% *} ${p#* }; }
click_at() { move_to "$1" "$2"; sleep 0.2; xdotool click 1; }
park() { move_to 600 450; }
pixel_is() { local p; p=$(at "$1" "$2"); e2e_is ${p% *} ${p#* } "$3"; }
grab_at() { local p; p=$(at "$1" "$2"); e2e_grab ${p% *} ${p#* } "$3" "$4"; }
window_size() { xwininfo -id "$E2E_WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
is_size() { [ "$(window_size)" = "$1" ]; }
# The Pause button stands where the main menu shows the dish; the Play
# button's left end where the settings screen has its Down button.
settings_up() { pixel_is 256 249 "$E2E_BUTTON" && pixel_is 425 249 "$E2E_BUTTON"; }
menu_up() { pixel_is 270 310 "$E2E_BUTTON" && ! pixel_is 425 249 "$E2E_BUTTON"; }
has_line() { grep -qx "$1" "$file" 2>/dev/null; }
# Alt+Return: from fullscreen back to the game's own window.
to_window() {
    xdotool key alt+Return
    e2e_wait_for 10 is_size 640x480 || e2e_fail "Alt+Return did not give the window back: $(window_size)"
    sleep 0.3
    place
}

skip_to_menu() {
    centre_lit() { local p; p=$(at 320 240); [ "$(e2e_pixel ${p% *} ${p#* })" != "0,0,0" ]; }
    e2e_wait_for 10 centre_lit || e2e_fail "the engine splash is not shown"
    xdotool key space
    sleep 0.5
    xdotool key space
    e2e_wait_for 10 menu_up || e2e_fail "the main menu did not appear"
    park
}
open_settings() {
    click_at 320 432
    park
    e2e_wait_for 10 settings_up || e2e_fail "Settings did not open the settings screen"
}
quit_from_settings() {
    click_at 320 453
    e2e_wait_for 10 menu_up || e2e_fail "Back did not go to the main menu"
    click_at 320 394
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
}

# First run: no settings file yet, a plain window.
e2e_start "$binary" "$data" "$dir"
place
skip_to_menu
open_settings
[ -e "$file" ] && e2e_fail "a settings file was written before anything changed"
sleep 0.3
hundred=$(grab_at 540 126 40 18)
# The music bar's track runs from x 270 to 510 at y 124..144: pressed in it
# and dragged to its left end.
move_to 420 134
xdotool mousedown 1
for x in 350 300 280 272 270; do
    sleep 0.1
    move_to $x 134
done
sleep 0.2
xdotool mouseup 1
park
e2e_wait_for 5 has_line "music_volume = 0" || e2e_fail "the music volume did not go to 0: $(cat "$file" 2>&1)"
has_line "sound_volume = 100" || e2e_fail "the sound volume moved with the music's"
sleep 0.3
zero=$(grab_at 540 126 40 18)
[ "$zero" != "$hundred" ] || e2e_fail "the music's value on the screen did not change"
click_at 260 170
e2e_wait_for 10 is_size 1280x960 || e2e_fail "ticking Fullscreen did not go fullscreen: $(window_size)"
e2e_wait_for 5 has_line "fullscreen = 1" || e2e_fail "fullscreen was not saved"
to_window
e2e_wait_for 10 settings_up || e2e_fail "the settings screen did not come back in the window"
has_line "fullscreen = 1" || e2e_fail "Alt+Return changed the saved setting"
quit_from_settings
e2e_cleanup

# Second run: the file read back; fullscreen from the start.
e2e_start "$binary" "$data" "$dir"
e2e_wait_for 10 is_size 1280x960 || e2e_fail "the second start was not fullscreen: $(window_size)"
to_window
skip_to_menu
grep -q '^settings:' "$dir/stderr.txt" && e2e_fail "the settings file was refused: $(cat "$dir/stderr.txt")"
open_settings
sleep 0.3
[ "$(grab_at 540 126 40 18)" = "$zero" ] || e2e_fail "the music volume was not 0 after the restart"
has_line "music_volume = 0" && has_line "fullscreen = 1" || e2e_fail "the settings file changed: $(cat "$file")"
if [ -n "${E2E_SETTINGS_SHOT:-}" ]; then
    E2E_LAST_SHOT=$E2E_SETTINGS_SHOT
    import -window root -crop "640x480+$OX+$OY" +repage "$E2E_SETTINGS_SHOT" 2>/dev/null
fi
quit_from_settings
e2e_finish "the music at 0 and fullscreen kept across a restart by the settings file"
