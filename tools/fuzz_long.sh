#!/bin/sh
# The long local fuzz run: every fuzz target in turn (one process, one job,
# at low priority) for a number of executions, each on a scratch copy of its
# seeds (the committed edge cases in fuzz/corpus/<target> and the seeds the
# build made from the game data in <build>/fuzz/seeds/<target>), so nothing
# committed grows. Prints a Markdown table of the figures, one row a target,
# and exits non-zero when a target found something (its artifacts stay in the
# log folder).
#
#   tools/fuzz_long.sh [build folder] [executions] [target...]
#
# Defaults: build-fuzz, 1000000 executions, every target. The build folder is
# a clang fuzz build:
#   cmake -S . -B build-fuzz -DVEXALON_FUZZ=ON -DVEXALON_TESTS=OFF -DVEXALON_BENCH=OFF \
#         -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
#   cmake --build build-fuzz -j2 --target gui_script_fuzz catalogue_fuzz scores_fuzz font_fuzz credits_fuzz \
#         score_query_fuzz replay_fuzz vxr_fuzz
# Logs go to $FUZZ_LOG_DIR (default <build folder>/fuzz-long). With
# FUZZ_MAX_SECONDS set, a target also stops after that many seconds (the
# table then shows how many executions it reached).
#
# Sanitizer reports fail the run: the fuzz build has no recovery, so the
# first report ends the target as a crash with its input kept (libFuzzer
# gives standard error back for the report, which lands in the log though the
# readers' own messages are dropped with -close_fd_mask=2). A log holding a
# sanitizer report counts as a finding even when the target exited 0 (a
# build made with recovery on).
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-fuzz}" && pwd) || exit 2
runs=${2:-1000000}
[ $# -gt 2 ] && shift 2 || set --
targets=${*:-"scores_fuzz credits_fuzz catalogue_fuzz font_fuzz gui_script_fuzz score_query_fuzz replay_fuzz vxr_fuzz"}
logs=${FUZZ_LOG_DIR:-$build/fuzz-long}
mkdir -p "$logs"

status=0
rows=""
for target in $targets; do
    binary=$build/fuzz/$target
    if [ ! -x "$binary" ]; then
        echo "fuzz_long: no $binary: build the fuzz targets first" >&2
        exit 2
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/vexalon-$target-XXXXXX")
    cp "$root/fuzz/corpus/$target/"* "$work/" 2>/dev/null
    cp "$build/fuzz/seeds/$target/"* "$work/" 2>/dev/null
    limit=""
    # The replay player's seeds are the golden games, whole: a game cut at
    # 4 KB ends before the crossers and the bombs, and in two minutes the cut
    # games reached less of the rules (cov 1100, ft 3684 at 520 runs a
    # second) than whole ones (cov 1192, ft 4283 at 240 runs a second).
    [ "$target" = replay_fuzz ] && cp "$root/tests/replay/golden/"*.vxr "$work/"
    # Replay files up to the largest a replay may be (1 MiB).
    case $target in replay_fuzz | vxr_fuzz) limit="-max_len=1048576" ;; esac
    [ -n "${FUZZ_MAX_SECONDS:-}" ] && limit="$limit -max_total_time=$FUZZ_MAX_SECONDS"
    dict=""
    [ -f "$root/fuzz/$target.dict" ] && dict="-dict=$root/fuzz/$target.dict"
    log=$logs/$target.log
    echo "fuzz_long: $target, $runs executions, log in $log" >&2
    # The readers' own messages are expected: -close_fd_mask=2 keeps only
    # libFuzzer's lines in the log.
    (cd "$logs" && UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
        nice -n 10 "$binary" "$work" $dict $limit -runs="$runs" \
        -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$logs/$target-") >"$log" 2>&1
    code=$?
    final=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    seconds=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*')
    cov=$(echo "$final" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*')
    ft=$(echo "$final" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*')
    corp=$(echo "$final" | grep -o 'corp: [0-9]*/[0-9A-Za-z]*' | cut -d' ' -f2)
    if grep -qE 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$log"; then
        found="sanitizer report (exit $code), see $log"
        status=1
    elif [ "$code" -eq 0 ]; then
        found="nothing"
    else
        found="exit $code, see $log"
        status=1
    fi
    rows="$rows| $target | ${executions:-?} | ${cov:-?} | ${ft:-?} | ${corp:-?} | ${seconds:-?} | $found | $(date -u +%Y-%m-%d) |
"
    rm -rf "$work"
done

echo "| target | executions | cov | ft | corpus (inputs/bytes) | seconds | found | date |"
echo "|---|---|---|---|---|---|---|---|"
printf "%s" "$rows"
exit $status
