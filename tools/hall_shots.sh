#!/usr/bin/env bash
# Screenshots of the hall of fame as a player finds a score: the page the
# answer to a submission links to, with the player's row marked, and a search
# by name. Runs the built server on loopback with a scratch database and
# headless Chromium; writes docs/own_place.png and docs/search.png.
# Usage: tools/hall_shots.sh [build/vexalon-scores] [out-folder]
set -euo pipefail
server=${1:-build/vexalon-scores}
out=${2:-docs}
mkdir -p "$out"
work=$(mktemp -d /tmp/vexalon-shots.XXXXXX)
fail() {
    echo "hall_shots: $*" >&2
    exit 1
}
. "$(dirname "$0")/../tests/support/chromium.sh"
[ -n "$(chromium_program)" ] || fail "chromium is not installed (tools/setup.sh installs it)"

secret="Sh0tsSecr!"
export VEXALON_SCORE_SECRET=$secret
start_hall_server "$server" "$work" --quiet --rate-limit 0
trap 'kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT

submit() { # name score rand: prints the answer page
    curl -s "$(submission_url "$1" "$2" "$3")"
}

names=(Ann Bob Cy Dee Eve Fay Gus Hal Ida Jon Kai Lou Mo Ned Oz Pia Quin Rex Sue Tom)
for i in $(seq 0 79); do
    submit "${names[i % 20]} $((i / 20 + 1))" $((20000 - i * 170)) $i >/dev/null
done
submit "Kimberly" 9000 81 >/dev/null
submit "kim" 4200 82 >/dev/null
answer=$(submit "Kim & Jo" 8800 83)
link=$(sed -n 's|.*<a class="place" href="\([^"]*\)".*|\1|p' <<<"$answer" | sed 's/&amp;/\&/g')
[ -n "$link" ] || fail "the answer has no link to the player's page"

chrome() { chrome_once "$work/profile" "$@" >/dev/null; }
# Without the "#entry-" part: a headless screenshot scrolled to an anchor
# leaves the top of the window blank. The page is tall enough to hold the row.
chrome --window-size=800,1000 --screenshot="$out/own_place.png" "$base${link%%#*}" ||
    fail "no screenshot of the player's page"
chrome --window-size=390,760 --screenshot="$out/search.png" "$base/search?name=KIM" ||
    fail "no screenshot of the search"
echo "hall_shots: $out/own_place.png ($link) and $out/search.png"
