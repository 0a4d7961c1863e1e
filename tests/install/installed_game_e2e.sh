#!/bin/bash
# installed_game_e2e.sh <build dir> <scratch dir>
# The installed game, played in Xvfb through its launcher by a new player.
# The install went over an older one that shipped a game's replay, and the
# player's folder holds the link "replays" into it that an older launcher
# made. The game must record its replay in the player's own folder, and the
# launcher must verify it by the name in that folder from anywhere and by a
# name relative to where the player stands.
source "$(dirname "$0")/../e2e/e2e_lib.sh"
build=$1 work=$2
prefix=/opt/vexalon-game-test
root=$work/stage$prefix

[ -d "$work" ] && chmod -R u+w "$work"
rm -rf "$work"
mkdir -p "$work/empty" "$work/elsewhere"
DESTDIR=$work/stage cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
data=$root/share/vexalon
launcher=$root/bin/vexalon

mkdir -p "$data/replays"
printf 'the packager game\n' >"$data/replays/last.vxr"
player=$work/player/vexalon
mkdir -p "$player"
ln -s "$data/replays" "$player/replays"

export HOME=$work/home XDG_DATA_HOME=$work/player VEXALON_SCALE=1
unset VEXALON_FULLSCREEN
# The launcher runs in a folder of the test's (an empty copy), and changes
# into the player's.
e2e_start "$launcher" "$work/empty" "$work/standing"
e2e_skip_splashes
# A game ended with Escape at once: a score of 0 ranks nowhere, so the main
# menu comes straight back.
e2e_play
e2e_press Escape
e2e_wait_for 10 e2e_menu_widgets || e2e_fail "Escape did not end the game"
e2e_quit

[ -d "$player/replays" ] && [ ! -L "$player/replays" ] ||
    e2e_fail "the player's replays are not a folder of their own"
[ -f "$player/replays/last.vxr" ] || e2e_fail "no replays/last.vxr in the player's folder"
[ "$(head -c 4 "$player/replays/last.vxr")" = VXRP ] || e2e_fail "the player's last.vxr is no replay"
grep -qx 'the packager game' "$data/replays/last.vxr" || e2e_fail "the install's old replay changed"
grep -q replays "$work/standing/stderr.txt" &&
    e2e_fail "the game could not write its replay: $(cat "$work/standing/stderr.txt")"

# verify_from <folder> <file> <expected status>: the launcher's --verify run
# from a folder, its one line of output in $line.
verify_from() {
    local status=0
    line=$(cd "$1" && "$launcher" --verify "$2" 2>"$work/verify.err") || status=$?
    [ "$status" = "$3" ] ||
        e2e_fail "--verify $2 from $1: status $status, '$line' $(cat "$work/verify.err")"
}
matches='^score 0, passes [0-9]+, state hash matches$'
verify_from "$work/elsewhere" replays/last.vxr 0
[[ $line =~ $matches ]] || e2e_fail "--verify replays/last.vxr from elsewhere says '$line'"
cp "$player/replays/last.vxr" "$work/elsewhere/my game.vxr"
verify_from "$work/elsewhere" "my game.vxr" 0
[[ $line =~ $matches ]] || e2e_fail "--verify of a copy where the player stands says '$line'"
verify_from "$work/elsewhere" none.vxr 2
grep -q "$work/elsewhere/none.vxr" "$work/verify.err" ||
    e2e_fail "a missing file is not named from where the player stands: $(cat "$work/verify.err")"
e2e_finish "installed game: its replay recorded in the player's folder and verified through the launcher"
