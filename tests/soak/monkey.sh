#!/bin/bash
# monkey.sh <binary> <data dir> <seconds> [seed]
#
# A monkey soak of the real game in Xvfb: random clicks, pointer motion and
# keys on every screen for about <seconds> seconds, in rounds. A round starts
# on the main menu and plays a game (the left button held while the pointer
# wanders, W A S D, bombs, Escape, letters and Return for the name and the
# e-mail prompts), or visits the authors screen, or pokes at the main menu.
# Between rounds the game must be alive and back on the main menu, its
# standard error free of sanitizer reports, and "scores" either absent or 240
# bytes of well-formed rows. At the end the Authors and Back buttons must
# still switch the screen and Quit must end the game with status 0.
#
# Meant for a sanitizer build (VEXALON_SANITIZE=ON), whose reports end the
# game; it works on any build. The seed (printed first; a fresh one unless
# given) fixes the monkey's own moves, so `monkey.sh ... <seed>` replays them.
# The game seeds its own random numbers from the clock, so a replay of the
# moves meets other enemies.
#
# MONKEY_WORK names the scratch folder (default: a fresh one under /tmp,
# removed after a pass); the game's output and screenshots stay there.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/e2e_lib.sh"

if [ $# -lt 3 ]; then
    echo "usage: monkey.sh <binary> <data dir> <seconds> [seed]" >&2
    exit 2
fi
# Absolute, since the game runs in the scratch folder.
binary=$(realpath "$1") data=$(realpath "$2") seconds=$3
seed=${4:-$(((($(date +%s%N) / 1000) ^ $$) % 1000000000))}
root=$(cd "$here/../.." && pwd)

# The sanitizer options a sanitizer build's ctest sets
# (cmake/sanitizer_env.cmake.in), for runs by hand; set values win.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}

scratch=${MONKEY_WORK:-}
own_scratch=0
if [ -z "$scratch" ]; then
    scratch=$(mktemp -d /tmp/vexalon-monkey.XXXXXX)
    own_scratch=1
fi
dir=$scratch/game

echo "monkey: seed $seed, $seconds seconds (replay: $0 $binary $data $seconds $seed)"
RANDOM=$seed

# --- random choices: they set R, never print, so that no subshell draws a
# number the main shell then draws again.
rnd() { R=$((RANDOM % $1)); }
# A point anywhere in the window except on the Quit button (x 260..380,
# y 380..408 on the main menu, with a margin): sets PX and PY.
point() {
    rnd 640; PX=$R
    rnd 480; PY=$R
    if [ $PX -ge 254 ] && [ $PX -le 386 ] && [ $PY -ge 374 ] && [ $PY -le 414 ]; then
        PY=$((PY - 60))
    fi
}
# A short pause of 0.00 to 0.(n-1)9 seconds.
pause() { rnd "$1"; sleep "0.$(printf '%02d' $((R % 100)))"; }

monkey_fail() {
    echo "monkey: seed $seed: $*" >&2
    grep -E "Sanitizer|runtime error" -A40 "$dir/stderr.txt" 2>/dev/null | head -80 >&2
    keep=1
    e2e_fail "$*"
}

# --- screens. The main menu is known by its column of buttons, compared
# with a picture of it taken at the start, the pointer parked away from it.
buttons() { convert "$1" -crop 124x108+258+302 +repage rgb:"$2" 2>/dev/null; }
on_main_menu() {
    xdotool mousemove 630 10
    sleep 0.1
    e2e_shot "$dir/now.png" && buttons "$dir/now.png" "$dir/now.rgb" &&
        cmp -s "$dir/menu.rgb" "$dir/now.rgb"
}

alive() { kill -0 "$E2E_GAME_PID" 2>/dev/null; }
check_alive() {
    if ! alive; then
        wait "$E2E_GAME_PID"
        local status=$?
        E2E_GAME_PID=""
        monkey_fail "the game ended by itself, status $status, in round $round ($what)"
    fi
}

check_reports() {
    if grep -qE "ERROR: [A-Za-z]*Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer" "$dir/stderr.txt"; then
        monkey_fail "a sanitizer report in round $round ($what)"
    fi
}

# "scores": absent until a name was typed, then exactly ten rows of 24 bytes,
# each name ended by a zero inside its 20 bytes, scores from best down.
scores_saves=0
scores_sum=""
check_scores() {
    local file=$dir/scores
    [ -e "$file" ] || return 0
    local size
    size=$(stat -c %s "$file")
    [ "$size" = 240 ] || monkey_fail "scores is $size bytes, not 240, after round $round ($what)"
    local i previous="" name score
    for i in $(seq 0 9); do
        name=$(od -A n -t u1 -v -j $((i * 24)) -N 20 "$file")
        [[ " $name " == *" 0 "* ]] || monkey_fail "row $i of scores has a name with no end"
        score=$(od -A n -t d4 -j $((i * 24 + 20)) -N 4 "$file" | tr -d ' ')
        [ "$score" -ge 0 ] || monkey_fail "row $i of scores has the score $score"
        if [ -n "$previous" ] && [ "$score" -gt "$previous" ]; then
            monkey_fail "row $i of scores ($score) is above row $((i - 1)) ($previous)"
        fi
        previous=$score
    done
    local sum
    sum=$(md5sum <"$file")
    if [ "$sum" != "$scores_sum" ]; then
        scores_sum=$sum
        scores_saves=$((scores_saves + 1))
    fi
}

# Back to the main menu from wherever the monkey left the game: Return ends
# a name or e-mail prompt, Escape a game, Back the authors screen.
recover() {
    local tries
    for tries in 1 2 3 4 5 6 7 8 9 10; do
        check_alive
        on_main_menu && return 0
        case $((tries % 3)) in
            1) xdotool mousemove 320 240 key Return ;;
            2) xdotool mousemove 320 240 key Escape ;;
            0) xdotool mousemove 320 465 sleep 0.1 click 1 ;;
        esac
        sleep 0.5
    done
    check_alive
    on_main_menu || monkey_fail "the game does not come back to the main menu after round $round ($what)"
}

# --- moves
keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9
      space BackSpace Tab Return Escape Up Down Left Right Home End Delete Insert
      F1 F5 F12 shift+a shift+z minus period at comma slash
      KP_0 KP_5 KP_Enter KP_Add KP_Divide)
random_key() {
    rnd ${#keys[@]}
    xdotool key "${keys[$R]}"
}

random_click() {
    point
    rnd 5
    xdotool mousemove $PX $PY click $((R + 1))
}

wander() {
    local steps
    rnd 8; steps=$((R + 2))
    while [ $steps -gt 0 ]; do
        point
        xdotool mousemove $PX $PY
        pause 15
        steps=$((steps - 1))
    done
}

# Holds the left button while the pointer wanders: the spray.
spray() {
    point
    xdotool mousemove $PX $PY mousedown 1
    wander
    point
    xdotool mousemove $PX $PY mouseup 1
}

# A short walk with one or two of W A S D, then as long back the other way,
# so the figure stays about the middle for the ring spray.
walk() {
    local walk_keys=(w a s d) back_keys=(s d w a)
    local first second
    rnd 4; first=$R
    rnd 4; second=$R
    xdotool mousemove 320 240 keydown "${walk_keys[$first]}" keydown "${walk_keys[$second]}"
    pause 40
    xdotool keyup "${walk_keys[$first]}" keyup "${walk_keys[$second]}" \
        keydown "${back_keys[$first]}" keydown "${back_keys[$second]}" \
        sleep "0.$(printf '%02d' $((R % 100)))" \
        keyup "${back_keys[$first]}" keyup "${back_keys[$second]}"
}

# Where the figure stands, as far as the monkey knows: the middle, where a
# game starts; walks are short and undone (see walk).
cx=320 cy=240
# cos of 0, 15, ..., 345 degrees, times 1000; the sine is 6 places on.
cosines=(1000 966 866 707 500 259 0 -259 -500 -707 -866 -966
         -1000 -966 -866 -707 -500 -259 0 259 500 707 866 966)
# A point on a ring round the figure, radius 70 to 129 pixels, at the angle
# index A (0..23): sets PX and PY. The spray starts 70 pixels out, and the
# bacteria walk at the figure, so they cross this ring.
ring_point() {
    local radius=$1
    PX=$((cx + radius * cosines[A % 24] / 1000))
    PY=$((cy - radius * cosines[(A + 18) % 24] / 1000))
}

# Holds the left button while the pointer sweeps a sixth to two thirds of a
# turn of the ring, slowly: the way to hit what comes at the figure.
ring_spray() {
    local radius steps
    rnd 60; radius=$((R + 70))
    rnd 24; A=$R
    rnd 13; steps=$((R + 4))
    ring_point $radius
    xdotool mousemove $PX $PY mousedown 1
    while [ $steps -gt 0 ]; do
        A=$((A + 1))
        ring_point $radius
        xdotool mousemove $PX $PY sleep 0.25
        steps=$((steps - 1))
    done
    xdotool mouseup 1
}

# Looks for a green bacterium below the HUD (the forged chaser's body colour,
# #509430) and holds the spray on it for a second, or drops a bomb when it
# is too close to the figure for the spray; sprays the ring when none is seen.
aimed_spray() {
    local box w h x y
    e2e_shot "$dir/aim.png" || return
    box=$(convert "$dir/aim.png" -crop 640x440+0+40 +repage -fuzz 8% -fill black \
        +opaque "#509430" -trim -format '%w %h %X %Y' info: 2>/dev/null)
    read -r w h x y <<<"$box"
    # Nothing green leaves a 1 x 1 box at -1,-1; a wide box is more than one.
    if [ -z "$y" ] || [ $((x)) -lt 0 ] || [ "$w" -gt 80 ] || [ "$h" -gt 80 ]; then
        ring_spray
        return
    fi
    PX=$((x + w / 2)) PY=$((y + 40 + h / 2))
    if [ $(((PX - cx) * (PX - cx) + (PY - cy) * (PY - cy))) -lt 5600 ]; then
        bomb
        return
    fi
    xdotool mousemove $PX $PY mousedown 1 sleep 1 mouseup 1
}

# A bomb on the figure itself: it clears the bacteria that bite it, out of
# the spray's reach (the spray starts 70 pixels out).
bomb() {
    rnd 24; A=$R
    ring_point 10
    xdotool mousemove $PX $PY click 3
}

# Letters, digits and signs for a prompt, sometimes longer than a name may
# be, sometimes with a BackSpace; then Return.
answer_prompt() {
    local chars='abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .@-_+'
    local length text="" i
    rnd 26; length=$R
    for ((i = 0; i < length; i++)); do
        rnd ${#chars}
        text+=${chars:$R:1}
    done
    xdotool mousemove 320 240
    [ -n "$text" ] && xdotool type --delay 20 -- "$text"
    rnd 4
    [ $R = 0 ] && xdotool key BackSpace BackSpace
    xdotool key Return
    sleep 0.3
}

games=0
play_round() {
    what="game"
    xdotool mousemove 320 318 sleep 0.1 click 1
    sleep 0.5
    check_alive
    if on_main_menu; then
        # The click came too early after the last screen: one more try.
        xdotool mousemove 320 318 sleep 0.1 click 1
        sleep 0.5
        on_main_menu && monkey_fail "the Play button does not start a game"
    fi
    games=$((games + 1))
    e2e_shot "$dir/game-$games.png"
    local length end next_bomb
    rnd 16; length=$((R + 5))
    end=$((SECONDS + length))
    # The first bacteria reach the figure after some four seconds; from then
    # on a bomb every three seconds keeps it alive and scores.
    next_bomb=$((SECONDS + 4))
    while [ $SECONDS -lt $end ] && alive; do
        if [ $SECONDS -ge $next_bomb ]; then
            bomb
            next_bomb=$((SECONDS + 3))
        fi
        rnd 16
        case $R in
            0 | 1 | 2 | 3) aimed_spray ;;
            4 | 5 | 6) ring_spray ;;
            7) spray ;;
            8 | 9) walk ;;
            10) bomb ;;
            11 | 12) random_click ;;
            13) random_key ;;
            14) wander ;;
            15) pause 50 ;;
        esac
    done
    check_alive
    # Mostly Escape; else the game may already be over, or end later.
    rnd 4
    [ $R != 0 ] && xdotool mousemove 320 240 key Escape
    sleep 0.3
    # The name, then the e-mail of a new best score; on the main menu the
    # typing does nothing.
    answer_prompt
    answer_prompt
}

# poke <at most>: one to that many random clicks, keys and pointer walks.
poke() {
    local moves
    rnd "$1"; moves=$((R + 1))
    while [ $moves -gt 0 ]; do
        rnd 3
        case $R in
            0) random_click ;;
            1) random_key ;;
            2) wander ;;
        esac
        moves=$((moves - 1))
    done
}

authors_round() {
    what="authors"
    xdotool mousemove 320 356 sleep 0.1 click 1
    poke 10
    xdotool mousemove 320 465 sleep 0.1 click 1
}

menu_round() {
    what="main menu"
    poke 15
}

# --- the run
keep=0
round=0
what="start"
# A sanitizer build starts slowly on a busy machine.
E2E_WINDOW_WAIT=30
e2e_start "$binary" "$data" "$dir"
echo "monkey: scratch folder $dir"
# Past the two splash screens, then the picture of the main menu's buttons.
sleep 0.5
e2e_press space
sleep 0.3
e2e_press space
menu_drawn() { xdotool mousemove 630 10 && e2e_main_menu_drawn; }
e2e_wait_for 20 menu_drawn || monkey_fail "the main menu did not appear"
sleep 0.5
e2e_shot "$dir/menu.png" && buttons "$dir/menu.png" "$dir/menu.rgb" ||
    monkey_fail "no picture of the main menu"

end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
    round=$((round + 1))
    rnd 8
    case $R in
        0 | 1 | 2 | 3 | 4) play_round ;;
        5) authors_round ;;
        6 | 7) menu_round ;;
    esac
    check_alive
    check_reports
    recover
    check_scores
    echo "monkey: round $round ($what) done at ${SECONDS}s"
done

# Still answering: Authors changes the buttons' column, Back brings it back,
# and Quit ends the game cleanly, leak check included.
round=$((round + 1))
what="last check"
xdotool mousemove 320 356 sleep 0.1 click 1
left_menu() { ! on_main_menu; }
e2e_wait_for 10 left_menu || monkey_fail "the Authors button no longer opens the authors screen"
xdotool mousemove 320 465 sleep 0.1 click 1
e2e_wait_for 10 on_main_menu || monkey_fail "the Back button no longer returns to the main menu"
xdotool mousemove 320 394 sleep 0.1 click 1
e2e_wait_exit 60
[ "$E2E_STATUS" = "0" ] || monkey_fail "exit status $E2E_STATUS after Quit"
check_reports
check_scores
[ "$games" -gt 0 ] || monkey_fail "no game was played"
echo "monkey: seed $seed: $round rounds, $games games, scores saved with a new content" \
    "$scores_saves times; the game's own seed: $(head -1 "$dir/stdout.txt")"
[ "$own_scratch" = 1 ] && [ "$keep" = 0 ] && rm -rf "$scratch"
e2e_finish "monkey soak of $seconds seconds, seed $seed"
