#!/bin/bash
# The GUI script preview in Xvfb on the demonstration script gui/widgets.gui:
# a click on a check box, text typed into the edit box and confirmed with
# Return, a click on a scroll-bar arrow and a click on a list line each print
# their bound call on standard output; closing the window ends it with status 0.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 close_window=$4
dir=$work/preview

E2E_WINDOW_NAME="^Vexalon GUI preview: gui/widgets.gui \[widgets_menu\]$"
e2e_start "$binary" "$data" "$dir" gui/widgets.gui

# called <pattern>: a line of standard output matches the whole pattern (ERE).
called() { grep -qxE "$1" "$dir/stdout.txt"; }
expect_call() {
    e2e_wait_for 5 called "$1" || e2e_fail "no line '$1' on standard output: $(cat "$dir/stdout.txt")"
}

# Shown at once, without splash screens; the menu's loop function is named once.
expect_call 'loop_widgets\(0, 0, 0, 0\)'

# Where the generated script puts the widgets: the "Sound" check box at
# (348, 296) 20 x 20, the edit box at (48, 122) 260 x 24, the volume bar at
# (48, 188) 260 x 20 with 20-pixel arrow buttons, the list box at (48, 250)
# with rows of 18 pixels.
e2e_click 358 306
expect_call 'on_sound\(1, 0, 0, 0\)'

e2e_click 150 134
xdotool type --delay 60 "Kim"
xdotool key Return
expect_call 'on_name\(0, 0, 0, "PlayerKim"\)'

# The decrement arrow: the bar starts at 7 of 0..10, and a click steps it
# down by one and reports that once, at the press.
e2e_click 58 198
xdotool mousemove 320 460
expect_call 'on_volume\(0, 10, 6, 0\)'

# The third line ("Culture flask"): the call carries the pointer and the
# event type of the release, and the row takes the selection colour.
e2e_click 150 295
xdotool mousemove 320 460
expect_call 'on_level\(150, 295, 6, 0\)'
selected() { local p; p=$(e2e_pixel 250 295); [ "${p#*,}" != "$p" ] && [ "$(echo "$p" | cut -d, -f2)" -gt 150 ]; }
e2e_wait_for 5 selected || e2e_fail "the clicked line is not drawn selected: $(e2e_pixel 250 295)"

# Every call came once, in the order of the clicks.
calls=$(grep -cvE '^Random seed ' "$dir/stdout.txt")
[ "$calls" = 5 ] || e2e_fail "expected 5 call lines, got: $(cat "$dir/stdout.txt")"

"$close_window" "$E2E_WINDOW" || e2e_fail "close_window could not reach the window"
e2e_wait_exit 10
[ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after the window was closed"
grep -q "ERROR\|WARNING" "$dir/stderr.txt" && e2e_fail "the preview reported problems"
grep -q "ERROR\|WARNING\|Error" "$dir/LOGs/load-gui/widgets.gui.log" && e2e_fail "the script's load log has complaints"
e2e_finish "preview: check box, edit box, scroll bar, list box, close"
