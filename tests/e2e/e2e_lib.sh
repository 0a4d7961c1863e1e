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
    # Waited for: a server still shutting down could take the socket of the
    # next test's server on the same display number with it.
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null && wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_GAME_PID=""
    E2E_XVFB_PID=""
}

# The title of the window that e2e_start waits for (a grep pattern): the
# game's unless a test sets another before it starts.
E2E_WINDOW_NAME="^Vexalon by Dorvanek$"

# e2e_start <binary> <data dir> <scratch dir> [arguments...]: starts Xvfb on a
# free display and the program, with the arguments, in a fresh copy of the data.
e2e_start() {
    local binary=$1 data=$2
    E2E_DIR=$3
    shift 3
    rm -rf "$E2E_DIR"
    mkdir -p "$E2E_DIR"
    cp -r "$data"/. "$E2E_DIR"/
    # Xvfb takes a free display number itself and writes it out once it
    # listens: two tests that start at once never share a server. Without
    # -noreset it would start afresh whenever its last client leaves (the
    # xdpyinfo below), and refuse the game that connects meanwhile.
    local number=$E2E_DIR/.display i
    Xvfb -displayfd 3 -noreset -screen 0 640x480x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    for i in $(seq 1 200); do
        [ -s "$number" ] && break
        sleep 0.05
    done
    [ -s "$number" ] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$number")"
    xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb did not start"
    (cd "$E2E_DIR" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 exec "$binary" "$@" >stdout.txt 2>stderr.txt) &
    E2E_GAME_PID=$!
    # Searched again and again: one search can give up at once while the
    # window is being set up (seen now and then on sdl12-compat).
    e2e_find_window() {
        E2E_WINDOW=$(xdotool search --name "$E2E_WINDOW_NAME" 2>/dev/null | head -1)
        [ -n "$E2E_WINDOW" ]
    }
    e2e_wait_for 10 e2e_find_window || e2e_fail "the game window did not appear"
    e2e_check_runtime
}

# e2e_check_runtime: the program runs on the SDL 1.2 library that the test is
# registered for (E2E_RUNTIME, see CMakeLists.txt): sdl12-compat from
# E2E_SDL12_COMPAT_DIR, or the classic library. (SDL 2 is no sign: SDL_mixer
# brings it in through its MIDI library either way.)
e2e_check_runtime() {
    local sdl
    sdl=$(grep -o '/[^ ]*/libSDL-1\.2\.so[^ ]*' "/proc/$E2E_GAME_PID/maps" | head -1)
    if [ "${E2E_RUNTIME:-classic}" = compat ]; then
        [[ $sdl == "$(readlink -f "$E2E_SDL12_COMPAT_DIR")"/* ]] ||
            e2e_fail "not on sdl12-compat: ${sdl:-no libSDL-1.2} loaded"
    else
        [ -n "$sdl" ] && [[ $sdl != */sdl12-compat/* ]] ||
            e2e_fail "not on classic SDL 1.2: ${sdl:-no libSDL-1.2} loaded"
    fi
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
    echo "PASS: $1 (${E2E_RUNTIME:-classic} SDL 1.2)"
}
