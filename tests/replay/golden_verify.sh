#!/bin/bash
# The golden games: each replay of tests/replay/golden verified by the real
# program in the forged data folder gives the score, pass count and state
# hash listed in expected.txt (and, for a game that carries a score
# submission, the submission line after it), and the longest one gives the
# same lines 20 times in a row. expected.txt names the rules version the
# games were played under: a game that comes out otherwise under that same
# version is a rule changed without raising it. The replays of the two older
# formats are refused, each with its line. Run on the SDL 1.2 runtime the
# environment loads (ctest registers it on both, see CMakeLists.txt).
set -u
binary=$1 data=$2 golden=$3
old_formats=$golden/../old_formats
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cd "$data" || fail "no data folder $data"
remake="raise the rules version (src/game/rules_version.h) and record the golden games again (tests/replay/golden_maker.cpp)"
rules=$(awk '$1 == "rules" { print $2 }' "$golden/expected.txt")
[ -n "$rules" ] || fail "$golden/expected.txt names no rules version"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
checked=0
while read -r file score passes hash submission; do
    case $file in '#'* | '' | rules) continue ;; esac
    path=$golden/$file
    [ -f "$path" ] || fail "$path is listed but missing"
    # The header's rules version (byte 6) and state hash (8 bytes at 43 + the
    # build version's length, which is byte 18): what the file says it is.
    file_rules=$(od -An -tu4 -j6 -N4 "$path" | tr -d ' ')
    [ "$file_rules" = "$rules" ] ||
        fail "$path was played under rules version $file_rules, expected.txt says $rules"
    length=$(od -An -tu1 -j18 -N1 "$path" | tr -d ' ')
    stored=$(od -An -tx1 -j$((43 + length)) -N8 "$path" | tr -d ' \n' |
        sed 's/\(..\)/\1 /g' | awk '{ for (i = NF; i > 0; --i) printf "%s", $i }')
    [ "$stored" = "$hash" ] || fail "$path holds the state hash $stored, expected.txt $hash"
    output=$("$binary" --verify "$path" 2>"$err")
    status=$?
    said=$(cat "$err")
    if [ $status = 2 ]; then
        case $said in
            *"played under rules version"*)
                fail "$path: $said: this build plays other rules than the golden games; record the golden games again (tests/replay/golden_maker.cpp)" ;;
        esac
        fail "$path: refused: $said"
    fi
    line=$(printf '%s\n' "$output" | sed -n 1p)
    [ "$status" = 0 ] && [ "$line" = "score $score, passes $passes, state hash matches" ] ||
        fail "$path: '$line' (status $status), expected score $score and $passes passes under the same rules version $rules: the rules changed; $remake"
    second=$(printf '%s\n' "$output" | sed -n 2p)
    [ "$second" = "$submission" ] ||
        fail "$path: second line '$second', expected '$submission'"
    checked=$((checked + 1))
done <"$golden/expected.txt"
[ "$checked" -ge 6 ] || fail "only $checked golden games listed"
grep -q ' submission player=' "$golden/expected.txt" || fail "no golden game carries a submission"

# Older formats: refused with status 2 and one line naming their format.
for version in 1 2; do
    path=$old_formats/format$version.vxr
    [ -f "$path" ] || fail "$path is missing"
    said=$("$binary" --verify "$path" 2>&1 >/dev/null)
    status=$?
    [ $status = 2 ] || fail "$path: status $status, expected 2"
    [ "$said" = "replay: $path: format version $version, an older replay format this build no longer plays" ] ||
        fail "$path: said '$said'"
done

# Determinism: the longest golden game, 20 times.
longest=$(ls -S "$golden"/*.vxr | head -1)
first=$("$binary" --verify "$longest")
for i in $(seq 2 20); do
    again=$("$binary" --verify "$longest") || fail "verification $i of $longest: status $?"
    [ "$again" = "$first" ] || fail "verification $i of $longest: '$again', the first said '$first'"
done
echo "PASS: $checked golden games verified under rules version $rules, old formats refused, $(basename "$longest") 20 times alike ($first)"
