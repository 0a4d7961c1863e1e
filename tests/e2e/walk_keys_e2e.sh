#!/bin/bash
# The walking keys by their places on a French (AZERTY) layout: the key where
# W sits on a US keyboard prints Z there and walks the figure up, the one
# where A sits prints Q and walks it left, and the key printed W (where Z
# sits on a US keyboard) walks nowhere.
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
sleep 0.3

# Where the figure is: the middle of its light grey pixels (the body and the
# gun) in the field around the centre, as "x y"; the pointer sits far off, in
# the corner.
figure_at() {
    e2e_pixels 160 80 320 320 | awk '{
        r = $1; g = $2; b = $3
        if (r > 110 && r - g < 25 && g - r < 25 && b - g < 25 && g - b < 25) {
            x = (NR - 1) % 320; y = int((NR - 1) / 320); sx += x; sy += y; n++
        }
    } END { if (n < 20) print "none"; else printf "%d %d\n", 160 + sx / n, 80 + sy / n }'
}
# Holds a key (by the letter the French layout prints) for a moment, lets
# the figure's glide end and tells where it stands.
walk_with() {
    xdotool keydown "$1"
    sleep 0.35
    xdotool keyup "$1"
    sleep 0.6
    figure_at
}

start=$(figure_at)
[ "$start" != none ] || e2e_fail "no figure in the middle of the field"
read -r x0 y0 <<<"$start"
[ "$x0" -gt 300 ] && [ "$x0" -lt 340 ] && [ "$y0" -gt 220 ] && [ "$y0" -lt 260 ] ||
    e2e_fail "the figure did not start in the middle: $start"

after_w=$(walk_with w)
[ "$after_w" = "$start" ] || e2e_fail "the key printed W (not a walking key in French) moved the figure: $start -> $after_w"

after_z=$(walk_with z)
read -r x1 y1 <<<"$after_z"
[ $((y0 - y1)) -gt 30 ] && [ $((x1 - x0)) -lt 4 ] && [ $((x0 - x1)) -lt 4 ] ||
    e2e_fail "Z (where W is on US keyboards) did not walk the figure up: $start -> $after_z"

after_q=$(walk_with q)
read -r x2 y2 <<<"$after_q"
[ $((x1 - x2)) -gt 30 ] && [ $((y2 - y1)) -lt 4 ] && [ $((y1 - y2)) -lt 4 ] ||
    e2e_fail "Q (where A is on US keyboards) did not walk the figure left: $after_z -> $after_q"

e2e_press Escape
e2e_wait_for 10 e2e_menu_widgets || e2e_fail "Escape did not end the game"
e2e_quit
e2e_finish "on a French layout Z walks up and Q left, W stands still"
