# Helpers for end-to-end tests: a private Xvfb display, the real game started
# in a scratch copy of the data directory, screenshots and pixel probes.
# Source it; every test calls e2e_start first and e2e_finish at the end.

set -u

E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_DIR=""

e2e_fail() {
    echo "FAIL: $*" >&2
    [ -n "$E2E_DIR" ] && { echo "--- stderr of the game:"; cat "$E2E_DIR/stderr.txt" 2>/dev/null; } >&2
    e2e_cleanup
    exit 1
}

e2e_cleanup() {
    [ -n "$E2E_GAME_PID" ] && kill -9 "$E2E_GAME_PID" 2>/dev/null
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    E2E_GAME_PID=""
    E2E_XVFB_PID=""
}

# The title of the window that e2e_start waits for (a grep pattern): the
# game's unless a test sets another before it starts.
E2E_WINDOW_NAME="^Vexalon by Dorvanek$"
# Seconds e2e_start waits for that window; longer for a program under valgrind.
E2E_WINDOW_WAIT=10

# e2e_start <binary> <data dir> <scratch dir> [arguments...]: starts Xvfb on a
# free display and the program, with the arguments, in a fresh copy of the data.
e2e_start() {
    local binary=$1 data=$2
    E2E_DIR=$3
    shift 3
    rm -rf "$E2E_DIR"
    mkdir -p "$E2E_DIR"
    cp -r "$data"/. "$E2E_DIR"/
    local n
    for n in $(seq 50 99); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
            E2E_XVFB_PID=$!
            export DISPLAY=":$n"
            break
        fi
    done
    [ -n "$E2E_XVFB_PID" ] || e2e_fail "no free X display"
    local i
    for i in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb did not start"
    (cd "$E2E_DIR" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 exec "$binary" "$@" >stdout.txt 2>stderr.txt) &
    E2E_GAME_PID=$!
    E2E_WINDOW=$(timeout "$E2E_WINDOW_WAIT" xdotool search --sync --name "$E2E_WINDOW_NAME" | head -1)
    [ -n "$E2E_WINDOW" ] || e2e_fail "the game window did not appear"
}

# e2e_pixel <x> <y>: the colour of a screen pixel as "r,g,b" (0..255).
e2e_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n '2s/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

# e2e_centre_lit: the middle of the display is drawn (not black, and read).
# Splash screens fill the window from the middle out.
e2e_centre_lit() { local p; p=$(e2e_pixel 320 240); [ -n "$p" ] && [ "$p" != "0,0,0" ]; }

# e2e_shot <file>: a screenshot of the whole display.
e2e_shot() { import -window root "$1" 2>/dev/null; }

# e2e_wait_for <seconds> <command...>: retries the command until it succeeds.
e2e_wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while [ $SECONDS -le $end ]; do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# e2e_press <key>: a real key press and release (XTEST). Without a window
# manager the keyboard follows the pointer, so the pointer goes into the
# window first.
e2e_press() { xdotool mousemove 320 240 sleep 0.05 key "$1"; }

# e2e_click <x> <y>: moves the pointer there and clicks the left button.
e2e_click() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }

# e2e_wait_exit [seconds]: waits for the game to end and sets E2E_STATUS to
# its exit status, or to "timeout". Not for command substitution: only this
# shell can wait for its own child.
e2e_wait_exit() {
    local limit=${1:-10}
    local end=$((SECONDS + limit))
    while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
        if [ $SECONDS -gt $end ]; then
            E2E_STATUS=timeout
            return
        fi
        sleep 0.1
    done
    wait "$E2E_GAME_PID"
    E2E_STATUS=$?
    E2E_GAME_PID=""
}

e2e_finish() {
    e2e_cleanup
    echo "PASS: $1"
}

# e2e_main_menu_drawn: the main menu's column of buttons is on the screen: the
# left ends of Play, Authors and Quit (x 270 at y 310, 348, 386 in the
# generated script) share one fill colour and the gap between them has
# another. A splash screen with some colour at y 304 does not pass.
e2e_main_menu_drawn() {
    local fill
    fill=$(e2e_pixel 270 310)
    [ -n "$fill" ] && [ "$(e2e_pixel 270 348)" = "$fill" ] && [ "$(e2e_pixel 270 386)" = "$fill" ] &&
        [ "$(e2e_pixel 270 337)" != "$fill" ]
}
