#!/bin/bash
# The game's 640 x 480 picture in an enlarged window and in fullscreen.
#   doubled:    a reference picture of the main menu at the window's own
#               size, then VEXALON_SCALE=2: the window shows the same pixels
#               doubled, clicks land on the right buttons, Alt+Return goes
#               fullscreen (the same picture centred between black bars, the
#               clicks still right) and the game quits with status 0.
#   tripled:    VEXALON_SCALE=3: every pixel a 3 x 3 square, clicks right.
#   fullscreen: VEXALON_FULLSCREEN=1 on a wide screen: the largest whole
#               factor that fits, centred, bars black; Alt+Return back to a
#               window of the game's own size, where a click still lands.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 mode=$4
dir=$work/window_$mode
unset VEXALON_SCALE VEXALON_FULLSCREEN

# Where the picture sits on the screen: scale and top-left corner.
S=1 OX=0 OY=0
# at <x> <y>: the screen position that shows picture pixel (x, y).
at() { echo "$((OX + $1 * S + S / 2)) $((OY + $2 * S + S / 2))"; }
click_at() { local p; p=$(at "$1" "$2"); xdotool mousemove ${p% *} ${p#* } sleep 0.2 click 1; }
# The pointer parked on one picture pixel, so that the software cursor sits
# at the same place of the picture in every run.
park() { local p; p=$(at 600 450); xdotool mousemove ${p% *} ${p#* }; }
pixel_is() { local p; p=$(at "$1" "$2"); e2e_is ${p% *} ${p#* } "$3"; }

# The splash screens skipped with keys, then the main menu's Play button.
skip_to_menu() {
    centre_lit() { local p; p=$(at 320 240); [ "$(e2e_pixel ${p% *} ${p#* })" != "0,0,0" ]; }
    e2e_wait_for 10 centre_lit || e2e_fail "the engine splash is not shown"
    local p splash
    p=$(at 220 140)
    splash=$(e2e_grab ${p% *} ${p#* } $((200 * S)) $((200 * S)))
    xdotool key space
    splash_ended() { [ "$(e2e_grab ${p% *} ${p#* } $((200 * S)) $((200 * S)))" != "$splash" ]; }
    e2e_wait_for 10 splash_ended || e2e_fail "a key press did not end the engine splash"
    xdotool key space
    menu_up() { pixel_is 270 310 "$E2E_BUTTON"; }
    e2e_wait_for 10 menu_up || e2e_fail "the main menu did not appear at scale $S"
    park
}

# shot <file>: the picture's part of the screen, once it holds still (two
# fingerprints a moment apart agree: a large window takes sdl12-compat a
# while to draw on a busy machine).
shot() {
    local area="$((640 * S)) $((480 * S))" last=""
    steady() {
        local now
        now=$(e2e_grab $OX $OY $area)
        [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.3
        return 1
    }
    e2e_wait_for 15 steady || e2e_fail "the picture did not hold still for a screenshot"
    E2E_LAST_SHOT=$1
    import -window root -crop "$((640 * S))x$((480 * S))+$OX+$OY" +repage "$1" 2>/dev/null ||
        e2e_fail "no screenshot"
    [ "$(e2e_grab $OX $OY $area)" = "$last" ] || e2e_fail "the picture changed during the screenshot"
}
same_pixels() { cmp -s <(convert "$1" rgb:-) <(convert "$2" rgb:-); }

# shrunk <file>: one pixel of each S x S square, as <file>.small.png.
shrunk() { convert "$1" -sample 640x480\! "$1.small.png"; }

# blocks_uniform <file>: every S x S square of the shot is one colour: one
# pixel of each square, enlarged again, gives the shot back.
blocks_uniform() {
    shrunk "$1" && convert "$1.small.png" -sample $((640 * S))x$((480 * S))\! "$1.again.png" &&
        same_pixels "$1.again.png" "$1"
}

# The Authors button opens the authors screen and Back returns: each click
# changes the buttons' part of the picture as it should.
authors_and_back() {
    local menu=$dir/menu-$1.png
    shot "$menu"
    click_at 320 356
    authors_up() { ! pixel_is 270 310 "$E2E_BUTTON"; }
    e2e_wait_for 5 authors_up || e2e_fail "a click on Authors at scale $S did not open the authors screen"
    click_at 320 465
    e2e_wait_for 5 menu_up || e2e_fail "a click on Back at scale $S did not return to the main menu"
    park
}

quit_by_click() {
    click_at 320 394
    e2e_wait_exit 10
    [ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after a click on Quit at scale $S"
}

window_geometry() { xwininfo -id "$E2E_WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# bars_black <bar x> <bar y>: the bars around the picture in the fullscreen
# window are black, as far as the screen shows them (sdl12-compat without a
# window manager leaves a window that goes fullscreen where it was).
bars_black() {
    local wx wy w h sw=${E2E_SCREEN%%x*} sh
    sh=${E2E_SCREEN#*x} sh=${sh%x*}
    wx=$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X:/ { print $4 }')
    wy=$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left Y:/ { print $4 }')
    w=$((640 * S + 2 * $1)) h=$((480 * S + 2 * $2))
    local bar x y bw bh
    for bar in "0 0 $w $2" "0 $(($2 + 480 * S)) $w $2" "0 $2 $1 $((480 * S))" "$(($1 + 640 * S)) $2 $1 $((480 * S))"; do
        set -- $bar
        x=$((wx + $1)) y=$((wy + $2)) bw=$3 bh=$4
        [ $((x + bw)) -gt "$sw" ] && bw=$((sw - x))
        [ $((y + bh)) -gt "$sh" ] && bh=$((sh - y))
        [ "$bw" -gt 0 ] && [ "$bh" -gt 0 ] || continue
        [ "$(e2e_count $x $y $bw $bh 'r == 0 && g == 0 && b == 0')" = $((bw * bh)) ] ||
            e2e_fail "the bar at $x,$y (${bw}x$bh) is not black"
    done
}

# place_picture <scale> <bar x> <bar y>: the picture sits in the window at
# (bar x, bar y), and the window where the X server shows it (classic SDL
# puts a window at the top left, sdl12-compat centres it on the screen).
place_picture() {
    local x y
    x=$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X:/ { print $4 }')
    y=$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left Y:/ { print $4 }')
    S=$1 OX=$((x + $2)) OY=$((y + $3))
}

case $mode in
doubled)
    # The reference: the program's own default, no enlargement.
    E2E_SCREEN=640x480x24
    e2e_start "$binary" "$data" "$dir-1x"
    skip_to_menu
    shot "$dir-1x/menu.png"
    quit_by_click
    e2e_cleanup

    E2E_SCREEN=1600x1200x24
    export VEXALON_SCALE=2
    e2e_start "$binary" "$data" "$dir"
    [ "$(window_geometry)" = 1280x960 ] || e2e_fail "the window is $(window_geometry), not 1280x960"
    place_picture 2 0 0
    skip_to_menu
    shot "$dir/menu.png"
    blocks_uniform "$dir/menu.png" || e2e_fail "the pixels at 2x are not 2 x 2 squares"
    same_pixels "$dir/menu.png.small.png" "$dir-1x/menu.png" ||
        e2e_fail "the picture at 2x is not the picture at 1x doubled"
    authors_and_back windowed

    # Fullscreen on the 1600 x 1200 screen: doubled, 160 and 120 pixels of
    # black bar on each side.
    xdotool key alt+Return
    full() { [ "$(window_geometry)" = 1600x1200 ] && place_picture 2 160 120 && pixel_is 270 310 "$E2E_BUTTON"; }
    e2e_wait_for 5 full || e2e_fail "Alt+Return did not show the game fullscreen"
    park
    shot "$dir/full.png"
    same_pixels "$dir/full.png" "$dir/menu.png" ||
        e2e_fail "the fullscreen picture is not the window's picture, centred"
    bars_black 160 120
    authors_and_back fullscreen
    quit_by_click
    ;;
tripled)
    E2E_SCREEN=1920x1440x24
    export VEXALON_SCALE=3
    e2e_start "$binary" "$data" "$dir"
    [ "$(window_geometry)" = 1920x1440 ] || e2e_fail "the window is $(window_geometry), not 1920x1440"
    place_picture 3 0 0
    skip_to_menu
    shot "$dir/menu.png"
    blocks_uniform "$dir/menu.png" || e2e_fail "the pixels at 3x are not 3 x 3 squares"
    authors_and_back windowed
    quit_by_click
    ;;
fullscreen)
    # 1920 x 1080 takes the picture doubled, 320 pixels of bar left and
    # right, 60 above and below.
    E2E_SCREEN=1920x1080x24
    export VEXALON_FULLSCREEN=1
    e2e_start "$binary" "$data" "$dir"
    [ "$(window_geometry)" = 1920x1080 ] || e2e_fail "the fullscreen window is $(window_geometry)"
    place_picture 2 320 60
    skip_to_menu
    shot "$dir/full.png"
    blocks_uniform "$dir/full.png" || e2e_fail "the fullscreen pixels are not 2 x 2 squares"
    bars_black 320 60
    authors_and_back fullscreen
    # Back to a window of the game's own size (VEXALON_SCALE unset: 1).
    xdotool key alt+Return
    windowed() { [ "$(window_geometry)" = 640x480 ] && place_picture 1 0 0 && pixel_is 270 310 "$E2E_BUTTON"; }
    e2e_wait_for 5 windowed || e2e_fail "Alt+Return did not bring the window back"
    authors_and_back windowed
    quit_by_click
    ;;
*)
    e2e_fail "unknown case $mode"
    ;;
esac
e2e_finish "the picture enlarged and fullscreen: $mode"
