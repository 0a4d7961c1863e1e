#!/bin/bash
# The walking keys by their places on a French (AZERTY) layout: the key where
# W sits on a US keyboard prints Z there and walks the figure up, the one
# where A sits prints Q and walks it left, and the key printed W (where Z
# sits on a US keyboard) walks nowhere. Then E is chosen for up on the
# settings screen: it walks up, and Z no longer does.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/walk_keys

# Scores above 0 in every row: the game ended with Escape ranks nowhere.
prepare() { e2e_write_scores scores Ada 38 Bob 34 Cyd 30 Dan 26 Eve 22 Fay 18 Gus 14 Hal 10 Ivy 6 Jon 2; }
E2E_PREPARE=prepare
e2e_start "$binary" "$data" "$dir"
# The French layout, in the test's own X server.
setxkbmap -synch -layout fr || e2e_fail "setxkbmap could not load the French layout"
[ "$(setxkbmap -query | sed -n 's/^layout: *//p')" = fr ] || e2e_fail "the layout is not French"
e2e_skip_splashes
e2e_play
e2e_press e  # hides the controls shown at the first game
# The controls' band (black, to y 461) gone from the bottom left corner.
controls_gone() { [ "$(e2e_count 0 440 20 20 'r == 0 && g == 0 && b == 0')" != 400 ]; }
e2e_wait_for 10 controls_gone || e2e_fail "a key press did not hide the controls"

# figure_in <x> <y> <w> <h>: where the figure is, as "x y": the middle of its
# light grey pixels (the body and the gun) in that rectangle, which is kept
# narrow around where the figure can be so that a bonus lying elsewhere does
# not count; "none" without it. The pointer sits far off, in the corner.
figure_in() {
    e2e_pixels "$1" "$2" "$3" "$4" | awk -v x0="$1" -v y0="$2" -v w="$3" '{
        r = $1; g = $2; b = $3
        if (r > 110 && r - g < 25 && g - r < 25 && b - g < 25 && g - b < 25) {
            sx += (NR - 1) % w; sy += int((NR - 1) / w); n++
        }
    } END { if (n < 20) print "none"; else printf "%d %d\n", x0 + sx / n, y0 + sy / n }'
}
# The figure near the middle, where every game starts it.
figure_in_middle() { figure_in 280 200 80 80; }
# Holds a key (by the letter the French layout prints) for a moment and
# lets the figure's glide end.
hold() {
    xdotool keydown "$1"
    sleep 0.35
    xdotool keyup "$1"
    sleep 0.6
}
# walked_up <x> <y> <key>: the key walks the figure from (x, y) up by more
# than 30 pixels and not sideways (the figure turns to the pointer as it
# goes, which moves the middle of its pixels a little); FIGURE is where it
# went.
walked_up() {
    hold "$3"
    local after x y
    after=$(figure_in $(($1 - 30)) $(($2 - 170)) 60 200)
    read -r x y <<<"$after"
    [ "$after" != none ] && [ $(($2 - y)) -gt 30 ] && [ $((x - $1)) -lt 9 ] && [ $(($1 - x)) -lt 9 ] ||
        e2e_fail "$3 did not walk the figure up: $1 $2 -> $after"
    FIGURE=$after
}
# stands_with <key>: the figure in the middle stays where it was.
stands_with() {
    local before after
    before=$(figure_in_middle)
    hold "$1"
    after=$(figure_in_middle)
    [ "$before" != none ] && [ "$after" = "$before" ] ||
        e2e_fail "$1 (not a walking key now) moved the figure: $before -> $after"
}

start=$(figure_in_middle)
[ "$start" != none ] || e2e_fail "no figure in the middle of the field"
read -r x0 y0 <<<"$start"
[ "$x0" -gt 300 ] && [ "$x0" -lt 340 ] && [ "$y0" -gt 220 ] && [ "$y0" -lt 260 ] ||
    e2e_fail "the figure did not start in the middle: $start"

# W prints where Z sits on a US keyboard: no walking key in French.
stands_with w
# Z, where W sits on a US keyboard, walks up.
walked_up $x0 $y0 z
after_z=$FIGURE
read -r x1 y1 <<<"$after_z"
# Q, where A sits on a US keyboard, walks left.
hold q
after_q=$(figure_in $((x1 - 170)) $((y1 - 30)) 200 60)
read -r x2 y2 <<<"$after_q"
[ "$after_q" != none ] && [ $((x1 - x2)) -gt 30 ] && [ $((y2 - y1)) -lt 9 ] && [ $((y1 - y2)) -lt 9 ] ||
    e2e_fail "Q (where A is on US keyboards) did not walk the figure left: $after_z -> $after_q"

e2e_press Escape
e2e_wait_for 10 e2e_menu_widgets || e2e_fail "Escape did not end the game"

# Another key for up, chosen on the settings screen: its Up button, then E.
settings_up() { e2e_is 256 249 "$E2E_BUTTON" && e2e_is 425 249 "$E2E_BUTTON"; }
e2e_click 320 432
e2e_wait_for 10 settings_up || e2e_fail "Settings did not open the settings screen"
e2e_click 325 249
sleep 0.3
xdotool key e
saved() { grep -qx "walk_up = 26" "$XDG_CONFIG_HOME/vexalon/settings" 2>/dev/null; }
e2e_wait_for 5 saved || e2e_fail "E was not saved as the key for up"
e2e_click 320 453
menu_only() { e2e_menu_widgets && ! e2e_is 425 249 "$E2E_BUTTON"; }
e2e_wait_for 10 menu_only || e2e_fail "Back did not go to the main menu"
e2e_play
xdotool mousemove 600 450
sleep 0.5
start=$(figure_in_middle)
[ "$start" != none ] || e2e_fail "no figure in the middle of the second game"
read -r x0 y0 <<<"$start"
stands_with z
walked_up $x0 $y0 e
e2e_press Escape
e2e_wait_for 10 e2e_menu_widgets || e2e_fail "Escape did not end the second game"
e2e_quit
e2e_finish "on a French layout Z walks up and Q left, W stands still; E chosen for up walks up"
