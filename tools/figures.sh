#!/bin/sh
# The program's figures in one table: runs bench/app_bench on the forged data
# (headless, dummy drivers) with repetitions and prints the medians as a
# Markdown table, each case as a ratio to the full-screen blit measured beside
# it in the same run, beside its target.
#
#   tools/figures.sh [build folder] [repetitions]
#
# Defaults: build, 5. Build first:
#   cmake --build build -j2 --target app_bench startup_probe vexalon_data
# On a shared machine the time ratios move with the load: take the figures
# when it is quiet, or compare instruction counts (valgrind --tool=callgrind).
set -eu

build=$(cd "${1:-build}" && pwd)
repetitions=${2:-5}
bench=$build/bench/app_bench
if [ ! -x "$bench" ] || [ ! -f "$build/data/datalist" ]; then
    echo "figures: build app_bench, startup_probe and vexalon_data in $build first" >&2
    exit 2
fi

json=$(mktemp)
trap 'rm -f "$json"' EXIT
(cd "$build/data" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bench" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json" 2>/dev/null)

# One field a line in the JSON: remember the run's name, keep the medians.
awk -v reps="$repetitions" -v date="$(date -u +%Y-%m-%d)" '
    function value() { v = $0; sub(/^[^:]*: */, "", v); sub(/,$/, "", v); gsub(/"/, "", v); return v }
    /^ *"name":/ { name = value(); sub(/\/iterations:[0-9]+/, "", name); next }
    name !~ /_median$/ { next }
    /^ *"(ratio_to_blit|wall_ms|cpu_ms|peak_rss_mb)":/ {
        key = $0; sub(/^ *"/, "", key); sub(/".*/, "", key)
        base = name; sub(/_median$/, "", base)
        figure[base, key] = value()
    }
    END {
        # Every case is already a ratio to the reference blit read beside it
        # (bench_support); the blit case shows how well that reading holds.
        printf "| case | median of %d | target |\n|---|---|---|\n", reps
        printf "| full-screen blit (the unit) | %.2f blits | |\n", figure["full_screen_blit", "ratio_to_blit"]
        printf "| main menu pass (\"gui/main.gui\", real catalogue) | %.2f blits | at most 1.5 |\n", figure["main_menu_pass", "ratio_to_blit"]
        printf "| authors page pass | %.2f blits | |\n", figure["authors_page_pass", "ratio_to_blit"]
        printf "| loading \"gui/main.gui\" | %.1f blits | |\n", figure["load_main_gui", "ratio_to_blit"]
        printf "| loading the whole catalogue | %.0f blits | |\n", figure["load_whole_catalogue", "ratio_to_blit"]
        printf "| start-up to the first pass, no splash (CPU) | %.0f blits, %.1f ms | |\n", figure["startup_first_pass", "ratio_to_blit"], figure["startup_first_pass", "cpu_ms"]
        printf "| start-up to the first pass, no splash (wall, from the spawn) | %.1f ms | under 50 ms |\n", figure["startup_first_pass", "wall_ms"]
        printf "| peak resident memory, short headless session | %.1f MB | under 30 MB |\n", figure["peak_memory_session", "peak_rss_mb"]
        printf "\nMeasured %s with tools/figures.sh.\n", date
    }' "$json"
