#!/bin/bash
# The golden games: each replay of tests/replay/golden (and of its format1
# folder) verified by the real program in the forged data folder gives the
# score, pass count and state hash listed in expected.txt, and the longest one gives the same line 20
# times in a row. Run on the SDL 1.2 runtime the environment loads (ctest
# registers it on both, see CMakeLists.txt).
set -u
binary=$1 data=$2 golden=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cd "$data" || fail "no data folder $data"
checked=0
# The games of one expected.txt, listed with their folder.
verify_list() {
    local folder=$1 file score passes hash path length stored line
    while read -r file score passes hash; do
        case $file in '#'* | '') continue ;; esac
        path=$folder/$file
        [ -f "$path" ] || fail "$path is listed but missing"
        # The state hash in the file's header is the listed one: 8 bytes after
        # the version string (its length at byte 14) and 24 more header bytes.
        length=$(od -An -tu1 -j14 -N1 "$path" | tr -d ' ')
        stored=$(od -An -tx1 -j$((15 + length + 24)) -N8 "$path" | tr -d ' \n' |
            sed 's/\(..\)/\1 /g' | awk '{ for (i = NF; i > 0; --i) printf "%s", $i }')
        [ "$stored" = "$hash" ] || fail "$path holds the state hash $stored, expected.txt $hash"
        line=$("$binary" --verify "$path") || fail "$path: status $? ($line)"
        [ "$line" = "score $score, passes $passes, state hash matches" ] ||
            fail "$path: '$line', expected score $score and $passes passes"
        checked=$((checked + 1))
    done <"$folder/expected.txt"
}
verify_list "$golden"
# A game of the first format, which this build still reads.
verify_list "$golden/format1"
[ "$checked" -ge 6 ] || fail "only $checked golden games listed"

# Determinism: the longest golden game, 20 times.
longest=$(ls -S "$golden"/*.vxr | head -1)
first=$("$binary" --verify "$longest")
for i in $(seq 2 20); do
    again=$("$binary" --verify "$longest") || fail "verification $i of $longest: status $?"
    [ "$again" = "$first" ] || fail "verification $i of $longest: '$again', the first said '$first'"
done
echo "PASS: $checked golden games verified, $(basename "$longest") 20 times alike ($first)"
