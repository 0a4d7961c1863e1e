#!/bin/bash
# SIGTERM at each moment of a run of the real game, as a tool like `timeout`
# sends it; the game ends with status 0 every time.
#   splash: during the engine splash: at once (both splash screens would take
#           16 seconds), the seed line alone on standard output, nothing saved;
#   close:  the window's close request during the engine splash is dropped
#           (the game goes on), a SIGTERM after it still ends the game;
#   game:   during a game: nothing ranked, nothing saved;
#   name:   a short game is played with the mouse (a bomb on the first chaser
#           that bites, the next one is left to end the game), "kim" is typed
#           into the name entry at row 0: "scores" holds kim's row, and no
#           e-mail is asked for and no "The Best Players.url" written;
#   email:  as name, then Return and part of an address typed into the
#           e-mail entry: kim saved, no shortcut.
# A key held for a second and a half in the name entry types one character:
# key repeat is off once a game has started.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 moment=$4 close_window=${5:-}
dir=$work/signal_$moment

# stop_with_term <what>: SIGTERM, then status 0 within 5 seconds.
stop_with_term() {
    kill -TERM "$E2E_GAME_PID"
    e2e_wait_exit 5
    [ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after SIGTERM $1"
}

e2e_start "$binary" "$data" "$dir"
[ ! -e "$dir/scores" ] || e2e_fail "the data folder already has a scores file"

e2e_wait_for 5 e2e_centre_lit || e2e_fail "the engine splash is not shown"
if [ "$moment" = splash ] || [ "$moment" = close ]; then
    sleep 0.5
    if [ "$moment" = close ]; then
        e2e_shot "$dir/splash.png"
        "$close_window" "$E2E_WINDOW" || e2e_fail "close_window could not reach the window"
        sleep 1
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the close request ended the game"
        e2e_shot "$dir/still.png"
        cmp -s <(convert "$dir/splash.png" rgb:-) <(convert "$dir/still.png" rgb:-) ||
            e2e_fail "the close request ended the engine splash"
    fi
    stop_with_term "during the engine splash"
    grep -qxE "Random seed -?[0-9]+" "$dir/stdout.txt" || e2e_fail "no seed line"
    [ "$(wc -l <"$dir/stdout.txt")" -eq 1 ] || e2e_fail "more than the seed on standard output"
    [ ! -e "$dir/scores" ] || e2e_fail "scores written"
    e2e_finish "SIGTERM during the engine splash${close_window:+, after a dropped close request}"
    exit 0
fi

# Past both splash screens to the main menu; Play.
e2e_skip_splashes
e2e_play
if [ "$moment" = game ]; then
    sleep 1
    e2e_in_game || e2e_fail "the game ended by itself within a second"
    stop_with_term "during a game"
    [ ! -e "$dir/scores" ] || e2e_fail "a game in progress was ranked and saved"
    # The game's record ends with the frame that took the request.
    line=$(cd "$dir" && "$binary" --verify replays/last.vxr) ||
        e2e_fail "the game ended by SIGTERM does not verify: '$line'"
    [[ "$line" =~ ^score\ [0-9]+,\ passes\ [0-9]+,\ state\ hash\ matches$ ]] ||
        e2e_fail "--verify of the game ended by SIGTERM says '$line'"
    [ -e "$dir/replays/best.vxr" ] && e2e_fail "an unranked game was kept as the best"
    e2e_finish "SIGTERM during a game, its replay verified"
    exit 0
fi

# The player stands still: a bomb kills the first chaser that bites, the next
# one ends the game, whose 20 points take row 0 of the empty table.
e2e_bomb_when_below 100
e2e_wait_game_over
entry() { ! e2e_menu_widgets && [ "$(e2e_red_rows)" = 0 ]; }
e2e_wait_for 5 entry || e2e_fail "no name entry at row 0 (red rows: '$(e2e_red_rows)')"

# A key held for a second and a half types one character (no key repeat).
xdotool keydown k sleep 1.5 keyup k
xdotool type --delay 80 "im"
typed() { [ "$(e2e_count 258 "$(e2e_row_y 0)" 100 "$E2E_ROW_HEIGHT" "$E2E_RED")" -gt 40 ]; }
e2e_wait_for 5 typed || e2e_fail "the typed name is not drawn in row 0"
e2e_shot "$dir/name.png"
if [ "$moment" = email ]; then
    xdotool key Return
    # "Write your e-mail:" in white at (250, 300), then the address below it.
    prompt() { [ "$(e2e_count 250 300 170 "$E2E_ROW_HEIGHT" "$E2E_WHITE")" -gt 40 ]; }
    e2e_wait_for 5 prompt || e2e_fail "no e-mail prompt after the name"
    xdotool type --delay 80 "kim@exa"
    email_typed() { [ "$(e2e_count 208 340 290 "$E2E_ROW_HEIGHT" "$E2E_WHITE")" -gt 40 ]; }
    e2e_wait_for 5 email_typed || e2e_fail "the typed e-mail is not drawn under the prompt"
    e2e_shot "$dir/email.png"
fi
stop_with_term "during the $moment entry"

[ -f "$dir/scores" ] || e2e_fail "no scores file"
[ "$(stat -c %s "$dir/scores")" = 240 ] || e2e_fail "scores is not 240 bytes"
name=$(head -c 20 "$dir/scores" | tr -d '\0')
score=$(od -An -t d4 -j 20 -N 4 "$dir/scores" | tr -d ' ')
[ "$name" = "kim" ] || e2e_fail "row 0 holds the name '$name', not 'kim'"
[ "$score" -gt 0 ] || e2e_fail "row 0 holds the score $score"
[ ! -e "$dir/The Best Players.url" ] || e2e_fail "a shortcut was written"
e2e_finish "SIGTERM during the $moment entry: $name with $score saved, no shortcut"
