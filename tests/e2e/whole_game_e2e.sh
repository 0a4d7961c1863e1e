#!/bin/bash
# Two whole games in one run of the real game, played with the mouse and the
# keyboard only. The first sweeps the spray round the player, kills two chasers
# with bombs and is then overrun: its score beats the whole table, so its name
# is typed at row 0, the e-mail is asked for and the shortcut is written. The
# second kills one chaser, is ended with Escape and ranks lower: its name goes
# to its own row and the shortcut stays as it was. The file "scores", the shortcut and the screen at
# each step are checked. With the score server as fourth argument, the
# shortcut is then fed to it and the entry must show in the hall of fame.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/hall_of_fame_feed.sh"
binary=$1 data=$2 work=$3 scores_server=${4:-}
dir=$work/whole_game

export VEXALON_SCORE_URL="https://scores.test.invalid"
export VEXALON_SCORE_SECRET="T3st&Sec#9"
name1="Kim & Jo"
email1="kim+jo@example.net"
name2="Lee"

# Ten rows, best first; every game below makes a multiple of 20 points, so
# the first game (two kills or more) beats them all and the second (one
# kill, 20 points) lands below "Eve" with 22.
table=(Ada 38 Bob 34 Cyd 30 Dan 26 Eve 22 Fay 18 Gus 14 Hal 10 Ivy 6 Jon 2)
prepare() { e2e_write_scores scores "${table[@]}"; }
E2E_PREPARE=prepare

e2e_start "$binary" "$data" "$dir"
e2e_skip_splashes

# The name column of a row, right of where the blinking bar stands before
# anything is typed, and the places of the e-mail prompt and its input.
name_red() { e2e_count "${2:-258}" "$(e2e_row_y "$1")" 100 "$E2E_ROW_HEIGHT" "$E2E_RED"; }
prompt_white() { e2e_count 250 300 170 "$E2E_ROW_HEIGHT" "$E2E_WHITE"; }
email_white() { e2e_count 208 340 290 "$E2E_ROW_HEIGHT" "$E2E_WHITE"; }
name_entry_at() { e2e_menu_background && ! e2e_menu_widgets && [ "$(e2e_red_rows)" = "$1" ]; }
prompt_shown() { [ "$(prompt_white)" -gt 40 ]; }
name_typed() { [ "$(name_red "$1" 250)" -gt 40 ]; }
email_typed() { [ "$(email_white)" -gt 40 ]; }
menu_back() { e2e_menu_widgets; }

# --- First game: the spray, two bombs, then overrun. ---
e2e_play
e2e_sweep_then_bomb
# A screenshot can hold the game up for a moment: taken while no chaser is
# near, after the kill.
e2e_shot "$dir/game.png"
# The next bite, wherever the first one left health.
e2e_bomb_on_next_bite
# Health nearly gone and still the game screen: the last bite or the
# game-over pause, which holds the last frame for 1.5 s. Letters pressed then
# stay queued, and the name prompt must drop them (row 0 is checked below).
dying() { ! e2e_menu_background && e2e_health_below 5; }
e2e_wait_for 40 dying || e2e_fail "the player's health did not run out"
xdotool key --delay 30 q e z x
e2e_wait_game_over

e2e_wait_for 5 name_entry_at 0 || e2e_fail "no name entry at row 0 (red rows: '$(e2e_red_rows)')"
[ "$(name_red 0)" = 0 ] || e2e_fail "the new row 0 does not start with an empty name"
[ "$(prompt_white)" = 0 ] || e2e_fail "the e-mail prompt came before the name"
xdotool type --delay 50 "$name1"
e2e_wait_for 5 name_typed 0 || e2e_fail "the typed name is not drawn in row 0"
e2e_shot "$dir/name_entry.png"
xdotool key Return

e2e_wait_for 5 prompt_shown || e2e_fail "no e-mail prompt after the name of a new best score"
[ "$(e2e_red_rows)" = 0 ] || e2e_fail "row 0 is no longer red under the e-mail prompt"
name_typed 0 || e2e_fail "the name left row 0 under the e-mail prompt"
xdotool type --delay 50 "$email1"
e2e_wait_for 5 email_typed || e2e_fail "the typed e-mail is not drawn under the prompt"
e2e_shot "$dir/email_prompt.png"
xdotool key Return
e2e_wait_for 5 menu_back || e2e_fail "the main menu did not come back after the e-mail"
[ "$(e2e_red_rows)" = 0 ] || e2e_fail "row 0 is not red on the main menu after the game"
e2e_shot "$dir/after_first.png"

# The table: the new row on top, the old rows one down, the last one gone.
[ "$(stat -c %s "$dir/scores")" = 240 ] || e2e_fail "scores is not 240 bytes"
mapfile -t rows < <(e2e_read_scores "$dir/scores")
score1=${rows[0]#*|}
[ "${rows[0]%|*}" = "$name1" ] || e2e_fail "row 0 holds '${rows[0]}', not the typed name"
[ "$score1" -ge 40 ] && [ $((score1 % 20)) = 0 ] || e2e_fail "row 0 has the score $score1"
for i in 1 2 3 4 5 6 7 8 9; do
    expected="${table[2 * i - 2]}|${table[2 * i - 1]}"
    [ "${rows[i]}" = "$expected" ] || e2e_fail "row $i holds '${rows[i]}', expected '$expected'"
done

# The shortcut: five lines, CR LF between them, the fields percent-encoded,
# the check value over the name as typed.
url=$dir/"The Best Players.url"
[ -f "$url" ] || e2e_fail "no shortcut after a new best score"
r=$(sed -n 's/.*&rand=\([0-9]*\)&check=.*/\1/p' "$url")
[ -n "$r" ] && [ "$r" -lt 1000000 ] || e2e_fail "no rand field below 1000000 in the shortcut"
check=$(printf '%s' "76$name1$score1$VEXALON_SCORE_SECRET$r" | md5sum | cut -d' ' -f1)
printf '[DEFAULT]\r\nBASEURL=%s\r\n[InternetShortcut]\r\nURL=%s/score.php?gid=76&player=%s&score=%s&email=%s&rand=%s&check=%s\r\nModified=0' \
    "$VEXALON_SCORE_URL" "$VEXALON_SCORE_URL" "Kim%20%26%20Jo" "$score1" "kim%2Bjo%40example.net" \
    "$r" "$check" >"$dir/expected.url"
cmp "$dir/expected.url" "$url" >&2 ||
    e2e_fail "the shortcut differs from the expected one: $(cat -A "$url")"
url_inode=$(stat -c %i "$url")

# --- Second game: one kill, then Escape; it ranks at row 6. ---
e2e_play
e2e_bomb_when_below 100
e2e_press Escape
e2e_wait_for 5 e2e_menu_background || e2e_fail "Escape did not end the second game"
e2e_wait_for 5 name_entry_at 6 || e2e_fail "no name entry at row 6 (red rows: '$(e2e_red_rows)')"
[ "$(name_red 6)" = 0 ] || e2e_fail "the new row 6 does not start with an empty name"
xdotool type --delay 50 "$name2"
e2e_wait_for 5 name_typed 6 || e2e_fail "the typed name is not drawn in row 6"
xdotool key Return
# No e-mail prompt: it would hold the loop, and the menu would not come back.
e2e_wait_for 5 menu_back || e2e_fail "the main menu did not come back after the name in row 6"
[ "$(e2e_red_rows)" = 6 ] || e2e_fail "row 6 is not red on the main menu after the second game"
e2e_shot "$dir/after_second.png"

mapfile -t rows < <(e2e_read_scores "$dir/scores")
expected_rows=("$name1|$score1" "Ada|38" "Bob|34" "Cyd|30" "Dan|26" "Eve|22" "$name2|20" "Fay|18" "Gus|14" "Hal|10")
[ "${#rows[@]}" = 10 ] || e2e_fail "scores holds ${#rows[@]} rows"
for i in 0 1 2 3 4 5 6 7 8 9; do
    [ "${rows[i]}" = "${expected_rows[i]}" ] ||
        e2e_fail "after the second game row $i holds '${rows[i]}', expected '${expected_rows[i]}'"
done
cmp -s "$dir/expected.url" "$url" && [ "$(stat -c %i "$url")" = "$url_inode" ] ||
    e2e_fail "the shortcut was rewritten for a score below row 0"

e2e_quit
[ -s "$dir/stderr.txt" ] && e2e_fail "messages on standard error: $(cat "$dir/stderr.txt")"
grep -qxE "Random seed -?[0-9]+" "$dir/stdout.txt" && [ "$(wc -l <"$dir/stdout.txt")" = 1 ] ||
    e2e_fail "standard output is not the seed line alone: $(cat "$dir/stdout.txt")"
ls "$dir" | grep -q 'XXXXXX\|\.url\.\|scores\.' && e2e_fail "temporary files were left: $(ls "$dir")"

# Every game was recorded: the last one (the second) and the best one (the
# first, which took row 0). Verified headless, each gives the score the
# table holds for it.
[ -f "$dir/replays/last.vxr" ] || e2e_fail "no replays/last.vxr after the games"
[ -f "$dir/replays/best.vxr" ] || e2e_fail "no replays/best.vxr after a new best score"
ls "$dir/replays" | grep -q 'XXXXXX' && e2e_fail "temporary files were left: $(ls "$dir/replays")"
verify() { (cd "$dir" && "$binary" --verify "$1" 2>"$dir/verify_stderr.txt"); }
line=$(verify replays/last.vxr) || e2e_fail "--verify of the last game failed ($line)"
[[ "$line" =~ ^score\ 20,\ passes\ [0-9]+,\ state\ hash\ matches$ ]] ||
    e2e_fail "--verify of the last game says '$line', the table holds 20"
lines=$(verify replays/best.vxr) || e2e_fail "--verify of the best game failed ($lines)"
line=$(printf '%s\n' "$lines" | sed -n 1p)
[[ "$line" =~ ^score\ $score1,\ passes\ [0-9]+,\ state\ hash\ matches$ ]] ||
    e2e_fail "--verify of the best game says '$line', the table holds $score1"
# The best game carries what its shortcut sent, without the e-mail.
sent=$(tr -d '\r' <"$url" | sed -n 's|^URL=.*/score.php?gid=76&\(player=.*\)&email=[^&]*\(&rand=.*\)$|submission \1\2|p')
[ -n "$sent" ] && [ "$(printf '%s\n' "$lines" | sed -n 2p)" = "$sent" ] ||
    e2e_fail "--verify of the best game: '$(printf '%s\n' "$lines" | sed -n 2p)', the shortcut sent '$sent'"
[ "$(printf '%s\n' "$lines" | wc -l)" = 2 ] || e2e_fail "--verify of the best game says more: $lines"
# One byte of the data hash flipped: refused, with the reason.
cp "$dir/replays/last.vxr" "$dir/flipped.vxr"
byte=$(od -An -tu1 -j10 -N1 "$dir/flipped.vxr" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 255)))" | dd of="$dir/flipped.vxr" bs=1 seek=10 conv=notrunc 2>/dev/null
status=0
line=$(verify flipped.vxr) || status=$?
[ "$status" = 2 ] && [ -z "$line" ] || e2e_fail "--verify of a flipped byte: status $status, '$line'"
grep -qx "replay: flipped.vxr: recorded on other game data (data hash [0-9a-f]* here, [0-9a-f]* recorded)" \
    "$dir/verify_stderr.txt" || e2e_fail "--verify of a flipped byte says: $(cat "$dir/verify_stderr.txt")"
[ -n "$scores_server" ] && hall_of_fame_feed "$scores_server" "$url" "$name1" "$score1" "$dir.scores"
e2e_finish "two whole games: best score with name, e-mail and shortcut, a lower one in its row, both replays verified"
