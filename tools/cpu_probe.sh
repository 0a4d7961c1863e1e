#!/bin/bash
# Processor use of the real game, measured from the outside: the game runs in
# a private Xvfb (the end-to-end tests' helpers, tests/e2e/e2e_lib.sh) and
# its user plus system time is read from /proc/<pid>/stat at the start and the
# end of a span (10 seconds unless given) in three scenes: the main menu left
# alone, the authors screen, and a game with the spray held while the pointer
# sweeps round the player. A preload library (tools/flip_counter.cpp) counts
# the flips meanwhile (a pass flips only when its picture changed). Runs on classic SDL 1.2 and, when
# it is installed, on sdl12-compat with SDL12COMPAT_SYNC_TO_VBLANK at 1 (as the
# launcher once set it) and at 0 (as it sets it now). Prints a table: % of one
# core; the flips a second as "median (lowest-highest)" over the whole
# seconds of the span; the median ms a second spent inside SDL_Flip.
#
#   tools/cpu_probe.sh [build folder] [seconds]
#
# Build first: cmake --build build -j2 --target vexalon vexalon_data screen_pixels
# A tool for the figures in the README, not a test: the numbers depend on the
# machine and on what else runs on it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd) || exit 2
span=${2:-10}
binary=$build/vexalon
data=$build/data
[ -x "$binary" ] || { echo "cpu_probe: no game at $binary (build it first)" >&2; exit 2; }
[ -f "$data/datalist" ] || { echo "cpu_probe: no game data in $data" >&2; exit 2; }

source "$here/../tests/e2e/e2e_lib.sh"
export E2E_TOOLS=$build/tests/e2e
work=$(mktemp -d /tmp/vexalon-cpu-probe.XXXXXX)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

c++ -O2 -shared -fPIC -o "$work/flip_counter.so" "$here/flip_counter.cpp" -ldl ||
    { echo "cpu_probe: cannot build the flip counter" >&2; exit 2; }
ticks_per_second=$(getconf CLK_TCK)
compat_dir=$(pkg-config --variable=libdir sdl)/sdl12-compat

# The game's user plus system time, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$E2E_GAME_PID/stat" | awk '{ print $12 + $13 }'; }

# measure <name>: % of one core over the span, and the flips of its seconds.
measure() {
    local log=$E2E_DIR/flips.txt before after t0 t1 first
    first=$(($(wc -l <"$log" 2>/dev/null || echo 0) + 2))
    before=$(cpu_ticks)
    t0=$(date +%s.%N)
    sleep "$span"
    after=$(cpu_ticks)
    t1=$(date +%s.%N)
    local cpu rate in_flip
    cpu=$(awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" -v hz="$ticks_per_second" \
        'BEGIN { printf "%.1f", (b - a) * 100 / hz / (t1 - t0) }')
    # The seconds wholly inside the span: from the second line after its start.
    rate=$(tail -n +"$first" "$log" 2>/dev/null | head -n $((span - 2)) | cut -d" " -f1 | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%d (%d-%d)", v[int((NR + 1) / 2)], v[1], v[NR] }')
    in_flip=$(tail -n +"$first" "$log" 2>/dev/null | head -n $((span - 2)) | cut -d" " -f2 | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }')
    results["$1,$runtime"]="$cpu % / $rate / $in_flip"
}

# sweep: holds the left button and moves the pointer round the player in the
# background until killed (as e2e_sweep_until_bitten does). Each time the
# health has dropped by another 15 points it drops a bomb on the player, which
# kills the biting chaser, so the game goes on while bombs last.
sweep() {
    local bomb_below=90
    xdotool mousemove 420 240 mousedown 1
    while :; do
        xdotool mousemove 420 240 sleep 0.05 mousemove 391 311 sleep 0.05 \
            mousemove 320 340 sleep 0.05 mousemove 249 311 sleep 0.05 \
            mousemove 220 240 sleep 0.05 mousemove 249 169 sleep 0.05 \
            mousemove 320 140 sleep 0.05 mousemove 391 169 sleep 0.05
        if [ $bomb_below -gt 0 ] && e2e_health_below $bomb_below; then
            xdotool mouseup 1 mousemove 320 240 mousedown 3 sleep 0.1 mouseup 3 mousedown 1
            bomb_below=$((bomb_below - 15))
        fi
    done
}

declare -A results
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
runtimes="classic"
[ -f "$compat_dir/libSDL-1.2.so.0" ] && runtimes="classic compat-vsync compat-novsync"
for runtime in $runtimes; do
    unset LD_LIBRARY_PATH E2E_SDL12_COMPAT_DIR
    export E2E_RUNTIME=classic
    case $runtime in
    compat-*)
        export E2E_RUNTIME=compat LD_LIBRARY_PATH=$compat_dir E2E_SDL12_COMPAT_DIR=$compat_dir
        if [ "$runtime" = compat-vsync ]; then
            export SDL12COMPAT_SYNC_TO_VBLANK=1
        else
            export SDL12COMPAT_SYNC_TO_VBLANK=0
        fi
        ;;
    esac
    export LD_PRELOAD=$work/flip_counter.so FLIP_COUNTER_LOG=$work/$runtime/flips.txt
    e2e_start "$binary" "$data" "$work/$runtime"
    unset LD_PRELOAD
    e2e_skip_splashes
    measure "main menu, idle"

    e2e_click 320 356
    sleep 1
    xdotool mousemove 600 450
    measure "authors screen"

    e2e_click 320 465
    e2e_wait_for 10 e2e_menu_widgets || e2e_fail "no main menu after the authors screen"
    e2e_play
    sweep &
    sweeper=$!
    sleep 1
    measure "game, spray held"
    kill "$sweeper"
    wait "$sweeper" 2>/dev/null
    xdotool mouseup 1
    e2e_shot "$work/$runtime-game.png"
    cp "$work/$runtime-game.png" "/tmp/vexalon-cpu-probe-$runtime-game.png"
    e2e_in_game || results["game, spray held,$runtime"]+=" (the game ended)"
    kill -TERM "$E2E_GAME_PID"
    e2e_wait_exit 10
    e2e_cleanup
done

printf '\nCPU (%% of one core) / flips a second / ms a second in the flip, over %s s; load average before: %s, after: %s\n\n' \
    "$span" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '| scene |'
for runtime in $runtimes; do printf ' %s |' "$runtime"; done
printf '\n|---|'
for runtime in $runtimes; do printf -- '---|'; done
printf '\n'
for scene in "main menu, idle" "authors screen" "game, spray held"; do
    printf '| %s |' "$scene"
    for runtime in $runtimes; do printf ' %s |' "${results["$scene,$runtime"]}"; done
    printf '\n'
done
echo
echo "Screenshots of the games at the end of their span: /tmp/vexalon-cpu-probe-*-game.png"
