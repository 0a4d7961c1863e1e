#!/bin/bash
# The real game with one piece of its data missing, or a working directory it
# cannot write: it says so on standard error in its own words, keeps running,
# and a game is played to its end.
#
#   missing_data_e2e.sh <game> <data> <scratch> <case>
#
# Cases: sprite (a chaser image), sound (the enemy death sound), texts
# ("english.txt"), splashes (both splash images), scores (the high-score
# file), cursor (the cursor image), unwritable (the working directory).
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3 case=$4
dir=$work/missing_$case

# A table that a single kill (20 points) enters at its last row.
low_table=(A 900 B 800 C 700 D 600 E 500 F 400 G 300 H 200 I 100 J 10)
# A table that any score beats.
zero_table=(... 0 ... 0 ... 0 ... 0 ... 0 ... 0 ... 0 ... 0 ... 0 ... 0)

# What each case takes away, the lines it should print, and how its game
# ends: "none" (the data is not used by the game: a short game ended with
# Escape, not ranked), or the row that one kill takes (a chaser bombed as it
# bites, with its death mark and sound, then Escape ends the game).
table=("${low_table[@]}")
expected=()
case $case in
sprite)
    remove=(gfx/chaser_green.bmp) row=9
    expected=("Couldn't load image gfx/chaser_green.bmp") ;;
sound)
    remove=(sfx/enemy_death.wav) row=9
    expected=("sound sfx/enemy_death.wav wasn't found") ;;
texts)
    remove=(english.txt) row=none ;;
splashes)
    remove=(gfx/Tolmen.bmp gfx/kestrune2002.bmp) row=none
    expected=("Couldn't load image gfx/Tolmen.bmp" "Tolmen Error: Billboard 'gfx/Tolmen.bmp' not found"
        "Couldn't load image gfx/kestrune2002.bmp"
        "Tolmen Error: Billboard 'gfx/kestrune2002.bmp' not found") ;;
scores)
    remove=() table=() row=0
    expected=("Error-scores wasn't found") ;;
cursor)
    remove=(gfx/cursor.bmp) row=none
    expected=("Couldn't load image gfx/cursor.bmp") ;;
unwritable)
    remove=() table=("${zero_table[@]}") row=0
    # The game's replay is written when it ends, before the ranking; the
    # best one after it.
    expected=("Error-replays/last.vxr cannot be written" "Error-scores wasn't found"
        "Error-The Best Players.url wasn't found" "Error-replays/best.vxr cannot be written")
    if [ "$(id -u)" = 0 ]; then
        # Root writes anyway: the game runs as the unprivileged user nobody,
        # who may write the script's load log but not the folder itself.
        command -v setpriv >/dev/null || { echo "SKIP: needs setpriv when run as root"; exit 77; }
        E2E_RUNNER="setpriv --reuid=65534 --regid=65534 --clear-groups"
        # The checkout may lie in a folder that nobody cannot enter (root's
        # home): the game and its folder are staged in one of their own
        # under /tmp, removed when the test passes.
        stage=$(mktemp -d /tmp/vexalon-e2e-unwritable.XXXXXX)
        chmod 755 "$stage"
        cp "$binary" "$stage/"
        binary=$stage/${binary##*/}
        dir=$stage/missing_unwritable
        $E2E_RUNNER test -x "$binary" ||
            { echo "SKIP: user nobody cannot run the game staged in $stage"; rm -rf "$stage"; exit 77; }
        # A sanitizer build's leak suppressions lie in the checkout too, and
        # a file the sanitizer cannot read ends the game: staged beside it.
        supp=$(sed -n 's/^\(.*:\)\{0,1\}suppressions=\([^:]*\).*/\2/p' <<<"${LSAN_OPTIONS:-}")
        if [ -n "$supp" ] && [ -f "$supp" ]; then
            cp "$supp" "$stage/lsan.supp"
            chmod 644 "$stage/lsan.supp"
            export LSAN_OPTIONS=${LSAN_OPTIONS//"$supp"/$stage/lsan.supp}
        fi
    fi ;;
*)
    echo "missing_data_e2e.sh: unknown case '$case'" >&2
    exit 2 ;;
esac

prepare() {
    rm -f "${remove[@]}"
    [ ${#table[@]} = 0 ] || e2e_write_scores scores "${table[@]}"
    if [ "$case" = unwritable ]; then
        if [ -n "$E2E_RUNNER" ]; then
            chown 65534:65534 LOGs/load-gui
        else
            chmod a-w .
        fi
    fi
}
E2E_PREPARE=prepare
export VEXALON_SCORE_URL="https://scores.test.invalid"
export VEXALON_SCORE_SECRET="0123456789"
e2e_start "$binary" "$data" "$dir"
[ -e "$dir/scores" ] && cp -p "$dir/scores" "$work/missing_$case.scores"

if [ "$case" = splashes ]; then
    # Straight to the main menu, without a key.
    e2e_note_menu
else
    e2e_skip_splashes
fi

if [ "$case" = cursor ]; then
    # No sprite at the pointer: the menu looks the same wherever it is.
    xdotool mousemove 470 420
    sleep 0.3
    here=$(e2e_grab 440 390 60 60)
    xdotool mousemove 600 450
    sleep 0.3
    [ "$here" = "$(e2e_grab 440 390 60 60)" ] || e2e_fail "something is drawn at the pointer"
fi

if [ "$case" = texts ]; then
    # The authors screen: its background, and no text where the credits go.
    e2e_click 320 356
    authors() { ! e2e_menu_widgets && e2e_menu_background; }
    e2e_wait_for 5 authors || e2e_fail "the Authors button did not open the authors screen"
    sleep 0.3
    [ "$(e2e_count 100 100 440 350 "$E2E_WHITE")" = 0 ] || e2e_fail "text on the authors screen"
    e2e_click 320 465
    e2e_wait_for 5 e2e_menu_widgets || e2e_fail "Back did not return to the main menu"
fi

# The game. A short one sprays and drops a bomb well before the first chaser
# can come near, then Escape ends it with no score.
e2e_play
if [ "$row" = none ]; then
    xdotool mousemove 420 240 mousedown 1 sleep 0.6 mousemove 220 240 sleep 0.6 mouseup 1
    xdotool mousemove 420 300 mousedown 3 sleep 0.1 mouseup 3 sleep 0.3 mousemove 600 450
    e2e_in_game || e2e_fail "the game did not go on"
    e2e_press Escape
    e2e_wait_for 5 e2e_menu_widgets || e2e_fail "no main menu after Escape"
    [ "$(e2e_red_rows)" = "" ] || e2e_fail "a game without a score marked the rows '$(e2e_red_rows)'"
else
    e2e_bomb_when_below 100
    e2e_press Escape
    e2e_wait_for 5 e2e_menu_background || e2e_fail "Escape did not end the game"
    entry() { ! e2e_menu_widgets && [ "$(e2e_red_rows)" = "$row" ]; }
    e2e_wait_for 5 entry || e2e_fail "no name entry at row $row (red rows: '$(e2e_red_rows)')"
    e2e_type_line "Max"
    if [ "$row" = 0 ]; then
        prompt() { [ "$(e2e_count 250 300 170 "$E2E_ROW_HEIGHT" "$E2E_WHITE")" -gt 40 ]; }
        e2e_wait_for 5 prompt || e2e_fail "no e-mail prompt"
        e2e_type_line "max@example.net"
    fi
    e2e_wait_for 5 e2e_menu_widgets || e2e_fail "no main menu after the name entry"
    [ "$(e2e_red_rows)" = "$row" ] || e2e_fail "row $row is not marked on the main menu"
fi
e2e_quit

# What is on disk afterwards.
mapfile -t rows < <([ -e "$dir/scores" ] && e2e_read_scores "$dir/scores")
case $row in
none)
    cmp -s "$work/missing_$case.scores" "$dir/scores" || e2e_fail "scores changed" ;;
9)
    [ "${rows[9]}" = "Max|20" ] && [ "${rows[8]}" = "I|100" ] || e2e_fail "rows 8 and 9: ${rows[8]}, ${rows[9]}" ;;
0)
    if [ "$case" = unwritable ]; then
        cmp -s "$work/missing_$case.scores" "$dir/scores" || e2e_fail "scores changed"
        [ -e "$dir/The Best Players.url" ] && e2e_fail "a shortcut was written"
        [ -e "$dir/replays" ] && e2e_fail "a replay folder was made"
        ls "$dir" | grep -E '^(scores|The Best Players\.url)\.' && e2e_fail "temporary files were left"
    else
        [ "$(stat -c %s "$dir/scores")" = 240 ] && [ "${rows[0]}" = "Max|20" ] && [ "${rows[9]}" = "...|0" ] ||
            e2e_fail "the new scores file holds: ${rows[*]}"
        grep -q '&player=Max&score=20&email=max%40example.net&rand=' "$dir/The Best Players.url" ||
            e2e_fail "no shortcut for the new best score"
    fi ;;
esac

# Standard error holds exactly the documented lines.
printf '%s\n' "${expected[@]}" | sed '/^$/d' >"$dir/expected_stderr.txt"
diff "$dir/expected_stderr.txt" "$dir/stderr.txt" >&2 || e2e_fail "standard error is not as documented"
e2e_finish "missing data: $case"
[ -n "${stage:-}" ] && rm -rf "$stage"
exit 0
