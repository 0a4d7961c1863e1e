#!/bin/bash
# check_web.sh [--play] [NATIVE_BUILD [WORK]]: the browser build, checked
# against the desktop game.
# Builds the WebAssembly version (emcmake, Release) in WORK/build-web from the
# game data of the native build NATIVE_BUILD (default: build; its data and
# its vexalon-scores are built first when missing), then watches every golden
# game of tests/replay/golden in headless Chromium as fast as it goes, the
# pages served by the hall of fame (vexalon-scores --web): each must end
# with what `vexalon --verify` prints for it. With --play, the play page's
# tests instead (menu, Play, walking, turning, Escape, a watch hurried by the
# viewer's keys; a new best score: its name, the submission address, the
# hall of fame's answer and the table kept in the browser's storage; the
# golden best game sent to the hall of fame, verified there by the native
# game and watched from its "watch" link). SHOTS=<folder> keeps the
# screenshots of the hall of fame's link and the watch page. Exits 0 when all
# held, 1 on any difference, 77 when Emscripten, node or Chromium is missing.
set -u
play=0
if [ "${1:-}" = --play ]; then
    play=1
    shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$root/build}" && pwd) || exit 1
work=${2:-$native/test-work/web}
web=$work/build-web

for tool in emcmake em++ node; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (tools/setup.sh installs it)"; exit 77; }
done
command -v chromium >/dev/null || command -v chromium-browser >/dev/null ||
    { echo "SKIP: chromium is not installed (tools/setup.sh installs it)"; exit 77; }
# Debian's Emscripten runs its optimiser on node modules of /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$native/data/datalist" ]; then
    cmake --build "$native" --target vexalon_data >"$work.data.log" 2>&1 ||
        { echo "FAIL: the native build made no game data (see $work.data.log)"; exit 1; }
fi
mkdir -p "$work"
if [ ! -x "$native/vexalon-scores" ] || { [ $play = 1 ] && [ ! -x "$native/vexalon" ]; }; then
    cmake --build "$native" --target vexalon-scores vexalon >"$work.programs.log" 2>&1 ||
        { echo "FAIL: the native build made no vexalon-scores or vexalon (see $work.programs.log)"; exit 1; }
fi
server=$native/vexalon-scores
started=$(date +%s)
if ! emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release \
    -DVEXALON_WEB_DATA="$native/data" >"$work/configure.log" 2>&1; then
    echo "FAIL: the browser build does not configure:"
    tail -20 "$work/configure.log"
    exit 1
fi
if ! cmake --build "$web" -j2 >"$work/build.log" 2>&1; then
    echo "FAIL: the browser build does not build:"
    grep -E "error|Error" "$work/build.log" | head -20
    exit 1
fi
echo "browser build in $(($(date +%s) - started)) s: $(cd "$web/web" && ls | tr '\n' ' ')"
# The data package: the forge's files of the native data, none a run of the
# native game wrote there (LOGs, scores, replays, settings).
packaged=$(grep -o '"filename": *"[^"]*"' "$web/web/vexalon.js" | sed 's|.*"/vexalon/||; s|"$||' | sort)
forged=$(cd "$native/data" && {
    printf '%s\n' datalist english.txt arrow.bmp
    find gfx gui sfx music -type f \( -name '*.bmp' -o -name '*.wav' -o -name '*.gui' -o -name '*.ogg' \)
} | sort)
if [ -z "$packaged" ] || [ "$packaged" != "$forged" ]; then
    echo "FAIL: the data package holds other files than the forge's:"
    diff <(echo "$forged") <(echo "$packaged")
    exit 1
fi

if [ $play = 1 ]; then
    golden=$root/tests/replay/golden
    timeout 600 node "$root/tests/web/play_test.js" "$server" "$web/web" "$golden" "$work/play" || exit 1
    timeout 600 node "$root/tests/web/best_score_test.js" "$server" "$web/web" "$work/best" || exit 1
    timeout 600 node "$root/tests/web/hall_watch_test.js" "$server" "$native/vexalon" "$native/data" \
        "$web/web" "$golden" "$work/hall" ${SHOTS:+"$SHOTS"}
else
    timeout 900 node "$root/tests/web/watch_golden_test.js" "$server" "$web/web" "$root/tests/replay/golden" \
        "$work/watch"
fi
