# Helpers for end-to-end tests: a private Xvfb display, the real game started
# in a scratch copy of the data directory, screenshots and pixel probes.
# Source it; every test calls e2e_start first and e2e_finish at the end.

set -u

E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_DIR=""

# e2e_fail <message...>: the test fails with the message, what it last waited
# for and saw, and the game's state. The evidence (the game's standard error
# and output, the screen at the failure, the last screenshot the test took)
# is kept in <scratch folder>.failure, which only the next run of the same
# test clears.
e2e_fail() {
    echo "FAIL: $*" >&2
    [ -n "$E2E_LAST_WAIT" ] && echo "(the last wait: $E2E_LAST_WAIT)" >&2
    [ -s "$E2E_SEEN" ] && echo "(the last probe: $(cat "$E2E_SEEN"))" >&2
    if [ -n "$E2E_GAME_PID" ] && ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        local status=0
        wait "$E2E_GAME_PID" 2>/dev/null || status=$?
        echo "(the game had already ended, with status $status)" >&2
        E2E_GAME_PID=""
    fi
    if [ -n "$E2E_DIR" ] && [ -d "$E2E_DIR" ]; then
        local keep=$E2E_DIR.failure
        mkdir -p "$keep"
        [ -n "$E2E_XVFB_PID" ] && import -window root "$keep/screen_at_failure.png" 2>/dev/null
        cp "$E2E_DIR"/*.txt "$keep"/ 2>/dev/null
        [ -n "$E2E_LAST_SHOT" ] && [ -f "$E2E_LAST_SHOT" ] && cp "$E2E_LAST_SHOT" "$keep/last_shot.png"
        echo "--- standard error of the game ($keep/stderr.txt):" >&2
        cat "$E2E_DIR/stderr.txt" >&2 2>/dev/null
        echo "---" >&2
        [ -f "$keep/screen_at_failure.png" ] && echo "(the screen at the failure: $keep/screen_at_failure.png)" >&2
        [ -f "$keep/last_shot.png" ] && echo "(the last screenshot, $E2E_LAST_SHOT: $keep/last_shot.png)" >&2
        echo "(the scratch folder: $E2E_DIR)" >&2
    fi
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
# Seconds e2e_start waits for that window; longer for a program under valgrind.
E2E_WINDOW_WAIT=10

# The size and depth of the Xvfb screen that e2e_start starts: the game's own
# window size unless a test needs room for an enlarged window.
E2E_SCREEN=640x480x24

# A command that runs the program for e2e_start, e.g. as another user
# (setpriv ...); empty: the program runs as it is.
E2E_RUNNER=""

# E2E_PREPARE: a function that e2e_start calls in the fresh copy of the data
# (its working directory) before the program starts; empty: none.
E2E_PREPARE=""

# What e2e_fail reports: the last condition e2e_wait_for waited for, and the
# last screenshot taken with e2e_shot.
E2E_LAST_WAIT=""
E2E_LAST_SHOT=""

# e2e_start <binary> <data dir> <scratch dir> [arguments...]: starts Xvfb on a
# free display and the program, with the arguments, in a fresh copy of the
# data; returns once the window is mapped and has the keyboard focus.
e2e_start() {
    local binary=$1 data=$2
    E2E_DIR=$3
    shift 3
    # A folder an earlier run left unwritable is made writable to go.
    [ -d "$E2E_DIR" ] && chmod -R u+w "$E2E_DIR"
    rm -rf "$E2E_DIR" "$E2E_DIR.failure"
    mkdir -p "$E2E_DIR"
    cp -r "$data"/. "$E2E_DIR"/
    if [ -n "$E2E_PREPARE" ]; then
        (cd "$E2E_DIR" && "$E2E_PREPARE") || e2e_fail "could not prepare the data"
    fi
    # Xvfb takes a free display number itself and writes it out once it
    # listens: two tests that start at once never share a server. Without
    # -noreset it would start afresh whenever its last client leaves (the
    # xdpyinfo below), and refuse the game that connects meanwhile.
    local number=$E2E_DIR/.display i
    Xvfb -displayfd 3 -noreset -screen 0 "$E2E_SCREEN" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    for i in $(seq 1 200); do
        [ -s "$number" ] && break
        sleep 0.05
    done
    [ -s "$number" ] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$number")"
    xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb did not start"
    # The moment the program starts, in milliseconds: nothing it shows can be
    # older.
    E2E_LAUNCH_MS=$(($(date +%s%N) / 1000000))
    # The player's settings file of the test's own (E2E_CONFIG_HOME, kept
    # across starts when a test sets it), never the user's.
    export XDG_CONFIG_HOME=${E2E_CONFIG_HOME:-$E2E_DIR/.config}
    (cd "$E2E_DIR" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 exec $E2E_RUNNER "$binary" "$@" >stdout.txt 2>stderr.txt) &
    E2E_GAME_PID=$!
    # Searched again and again: one search can give up at once while the
    # window is being set up (seen now and then on sdl12-compat).
    e2e_find_window() {
        E2E_WINDOW=$(xdotool search --name "$E2E_WINDOW_NAME" 2>/dev/null | head -1)
        [ -n "$E2E_WINDOW" ]
    }
    e2e_wait_for "$E2E_WINDOW_WAIT" e2e_find_window || e2e_fail "the game window did not appear"
    e2e_check_runtime
    # Without a window manager the keyboard goes where the pointer is, or to
    # the window holding the focus; a key sent before the window is mapped
    # is lost. The window gets the focus as soon as it can take it, so every
    # key reaches it wherever the pointer is.
    e2e_viewable() { xwininfo -id "$E2E_WINDOW" 2>/dev/null | grep -q 'Map State: IsViewable'; }
    e2e_wait_for "$E2E_WINDOW_WAIT" e2e_viewable || e2e_fail "the game window was not mapped"
    e2e_focused() {
        xdotool windowfocus "$E2E_WINDOW" 2>/dev/null
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$E2E_WINDOW" ]
    }
    e2e_wait_for 5 e2e_focused || e2e_fail "the game window did not take the keyboard focus"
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
e2e_shot() {
    E2E_LAST_SHOT=$1
    import -window root "$1" 2>/dev/null
}

# e2e_wait_for <seconds> <command...>: retries the command until it succeeds,
# at most for the given time; e2e_fail tells which wait gave up.
e2e_wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    E2E_LAST_WAIT="up to $limit s for: $*"
    while [ $SECONDS -le $end ]; do
        if "$@"; then
            E2E_LAST_WAIT="$E2E_LAST_WAIT (met)"
            return 0
        fi
        sleep 0.1
    done
    E2E_LAST_WAIT="$E2E_LAST_WAIT (not met)"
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
    E2E_STATUS=0
    wait "$E2E_GAME_PID" || E2E_STATUS=$?
    E2E_GAME_PID=""
}

e2e_finish() {
    e2e_cleanup
    echo "PASS: $1 (${E2E_RUNTIME:-classic} SDL 1.2)"
}

# --- Pixels and regions -------------------------------------------------------
# Tests on a pixel are awk expressions over r, g and b (0..255), as the screen
# shows them: the game draws in 16 bits, so white comes out as 248,252,248.
E2E_RED='r > 200 && g < 60 && b < 60'
E2E_WHITE='r > 200 && g > 200 && b > 200'
E2E_BAR_GREEN='r < 40 && g > 120 && b < 40'
E2E_BUTTON='r < 40 && g > 40 && g < 80 && b > 30 && b < 70'

# The colours of a rectangle of the screen, one "r g b" line a pixel: with
# screen_pixels from the build (E2E_TOOLS, set by ctest) when there is one,
# else with ImageMagick's import, which is slower and holds the X server.
e2e_pixels() {
    if [ -x "${E2E_TOOLS:-}/screen_pixels" ]; then
        "$E2E_TOOLS/screen_pixels" "$@" 2>/dev/null
    else
        import -window root -crop "$3x$4+$1+$2" -depth 8 txt:- 2>/dev/null |
            sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'
    fi
}

# What the last pixel probe saw, for e2e_fail: a file of the harness's own,
# outside the game's folder (which a test may make unwritable).
E2E_SEEN=$(mktemp)
trap 'rm -f "$E2E_SEEN"' EXIT

# e2e_count <x> <y> <w> <h> <test>: how many pixels of the rectangle pass.
e2e_count() {
    local n
    n=$(e2e_pixels "$1" "$2" "$3" "$4" | awk "{ r = \$1; g = \$2; b = \$3 } $5 { n++ } END { print n + 0 }")
    echo "$n pixels of the ${3}x$4 rectangle at ($1, $2) passed '$5'" >"$E2E_SEEN"
    echo "$n"
}

# e2e_is <x> <y> <test>: the pixel passes the test.
e2e_is() {
    local pixel
    pixel=$(e2e_pixels "$1" "$2" 1 1)
    echo "the pixel ($1, $2) was '$pixel', tested for '$3'" >"$E2E_SEEN"
    [ "$(echo "$pixel" | awk "{ r = \$1; g = \$2; b = \$3 } $3 { n++ } END { print n + 0 }")" = 1 ]
}

# e2e_grab <x> <y> <w> <h>: a fingerprint of the rectangle's pixels, for
# telling two moments apart.
e2e_grab() { e2e_pixels "$@" | md5sum; }

# --- The game's screens ---------------------------------------------------------
# Where the forged data draws things: the high-score table at x 250, y 100,
# one row per font height (18), the numbers from x 225; the Play button at
# (320, 318); the health bar from (80, 12), 10 high, one pixel per point;
# "score N" at (520, 10); the player in the middle.
E2E_ROW_HEIGHT=18

# e2e_row_y <row>: the top of a table row.
e2e_row_y() { echo $((100 + $1 * E2E_ROW_HEIGHT)); }

# e2e_red_rows: the table rows whose number is drawn red, as "0 6" (or "").
e2e_red_rows() {
    local row rows=""
    for row in 0 1 2 3 4 5 6 7 8 9; do
        [ "$(e2e_count 222 "$(e2e_row_y "$row")" 26 "$E2E_ROW_HEIGHT" "$E2E_RED")" -gt 3 ] &&
            rows="$rows $row"
    done
    echo "${rows# }"
}

# e2e_menu_widgets: the main menu is up with its buttons (the Play button).
e2e_menu_widgets() { e2e_is 270 310 "$E2E_BUTTON"; }

# e2e_in_game: the game screen is up (the health bar's first pixel).
e2e_in_game() { e2e_is 81 16 "$E2E_BAR_GREEN"; }

# e2e_health_below <n>: health is under n (the bar is shorter than n pixels),
# 0 included.
e2e_health_below() { ! e2e_is $((80 + $1 - 1)) 16 "$E2E_BAR_GREEN"; }

# e2e_menu_background: the menu background is shown (main menu, with or
# without its widgets), told by two pixels recorded by e2e_skip_splashes.
e2e_menu_background() {
    [ "$(e2e_grab 30 240 1 1)" = "$E2E_MENU_LEFT" ] && [ "$(e2e_grab 610 240 1 1)" = "$E2E_MENU_RIGHT" ]
}

# e2e_skip_splashes: a key press skips the engine splash, and once the screen
# has changed another skips the studio splash; then e2e_note_menu.
e2e_skip_splashes() {
    e2e_wait_for 10 e2e_centre_lit || e2e_fail "the engine splash is not shown"
    local splash
    splash=$(e2e_grab 220 140 200 200)
    e2e_press space
    e2e_splash_ended() { [ "$(e2e_grab 220 140 200 200)" != "$splash" ]; }
    e2e_wait_for 10 e2e_splash_ended || e2e_fail "a key press did not end the engine splash"
    e2e_press space
    e2e_note_menu
}

# e2e_note_menu: waits for the main menu, moves the pointer out of the way
# and records the menu's background for e2e_menu_background.
e2e_note_menu() {
    e2e_wait_for 10 e2e_menu_widgets || e2e_fail "the main menu did not appear"
    xdotool mousemove 600 450
    sleep 0.3
    E2E_MENU_LEFT=$(e2e_grab 30 240 1 1)
    E2E_MENU_RIGHT=$(e2e_grab 610 240 1 1)
}

# --- Playing ------------------------------------------------------------------
# A game that ends by itself in bounded time: the player stands still in the
# middle; one chaser at a time (while the score is under 100) walks at it from
# beyond an edge. When the chaser bites, a bomb dropped on the player kills
# it (the blast reaches every chaser close enough to bite) for 20 points;
# with no bomb the next chaser eats the player's health at 30 a second.

# e2e_score_text: a fingerprint of the HUD's score, its white pixels only, so
# that chasers walking past do not change it.
e2e_score_text() { e2e_pixels 510 8 120 22 | awk "{ r = \$1; g = \$2; b = \$3; print (r > 240 && g > 240 && b > 240) }" | md5sum; }

# e2e_play: clicks Play and waits for the game screen; records the HUD's
# score for e2e_scored.
e2e_play() {
    e2e_click 320 318
    e2e_wait_for 10 e2e_in_game || e2e_fail "Play did not start a game"
    xdotool mousemove 600 450
    E2E_SCORE_SHOWN=$(e2e_score_text)
}

# e2e_scored: the game goes on and the HUD's score has changed since e2e_play
# or the last kill.
e2e_scored() { e2e_in_game && [ "$(e2e_score_text)" != "$E2E_SCORE_SHOWN" ]; }

# e2e_health_level: the health the HUD's bar shows, as the count of its green
# pixels (one a point, from (80, 16)).
e2e_health_level() {
    e2e_pixels 80 16 100 1 | awk "{ r = \$1; g = \$2; b = \$3 } $E2E_BAR_GREEN { n++ } END { print n + 0 }"
}

# e2e_bomb_tool [--sweep] <health>: bomb_on_bite (see bomb_on_bite.cpp) waits
# up to 30 seconds until health is under the given value and drops a bomb on
# the player, all within milliseconds; then the kill must show in the score.
e2e_bomb_tool() {
    local said status=0
    said=$("$E2E_TOOLS/bomb_on_bite" "$@" 30000) || status=$?
    echo "bomb_on_bite $*: $said" >>"$E2E_DIR/bombs.txt"
    case $status in
    0) ;;
    1) e2e_fail "no chaser bit: $said" ;;
    3) e2e_fail "the player died before the bomb: $said" ;;
    *) e2e_fail "the bomb did not drop: $said" ;;
    esac
    local killed=yes
    e2e_wait_for 5 e2e_scored || killed=no
    xdotool mousemove 600 450
    [ $killed = yes ] || e2e_fail "the bomb did not kill the biting chaser ($said)"
    E2E_SCORE_SHOWN=$(e2e_score_text)
}

# e2e_sweep_then_bomb: holds the left button and sweeps the pointer round the
# player, spraying, until a chaser bites, then drops a bomb on it.
e2e_sweep_then_bomb() { e2e_bomb_tool --sweep 100; }

# e2e_bomb_when_below <health>: drops a bomb on the player once health is
# under the given value.
e2e_bomb_when_below() { e2e_bomb_tool "$1"; }

# e2e_bomb_on_next_bite: drops a bomb on the player once health falls at least
# two points below what the bar shows now (a chaser bites again). A fixed mark
# would not do: the previous bite can take health past any mark before the
# bomb that ends it.
e2e_bomb_on_next_bite() {
    local level
    level=$(e2e_health_level)
    [ "$level" -ge 3 ] || e2e_fail "health $level is too low to wait for another bite"
    e2e_bomb_tool $((level - 1))
}

# e2e_wait_game_over: waits (up to 40 seconds) until the next chaser has
# eaten the player's health and the main menu's background is back.
e2e_wait_game_over() {
    e2e_wait_for 40 e2e_menu_background || e2e_fail "the game did not end"
}

# --- The high-score file --------------------------------------------------------
# e2e_write_scores <file> <name> <score> ...: writes a table of 24-byte rows
# (a 20-byte name, NUL-padded, and a little-endian 32-bit score).
e2e_write_scores() {
    local file=$1
    shift
    perl -e 'while (@ARGV) { my $n = shift; my $s = shift; print pack("Z20 l<", $n, $s); }' "$@" >"$file"
}

# e2e_read_scores <file>: the rows of a table file, one "name|score" a line.
e2e_read_scores() {
    perl -e 'local $/; my $d = <STDIN>;
             for (my $i = 0; $i + 24 <= length $d; $i += 24) {
                 my ($n, $s) = unpack("Z20 l<", substr($d, $i, 24)); print "$n|$s\n"; }' <"$1"
}

# e2e_type_line <text>: types the text and Return, as a player would.
e2e_type_line() {
    xdotool type --delay 50 "$1"
    xdotool key Return
}

# e2e_quit: clicks Quit on the main menu and expects exit status 0.
e2e_quit() {
    e2e_click 320 394
    e2e_wait_exit 10
    [ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after Quit"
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
