#!/bin/bash
# e2e_stress.sh [-B <build dir>] [-E <exclude regex>] <rounds> [<regex>]
# Runs every end-to-end test of the build (the ctest label e2e, both SDL
# runtimes; those whose names match the regex and not the exclude regex, as
# ctest's -R and -E take them) <rounds> times in a row, one
# test at a time, with a steady load beside them, and prints how often each
# one passed. Not part of the gate: it shows whether a test can fail at random.
#
# The load: stress-ng with one CPU worker per core and one on the disk, or
# the command in E2E_STRESS_LOAD (for example a parallel build of a second
# checkout: "cmake --build /tmp/other -j2"), started again whenever it ends;
# E2E_STRESS_LOAD=none runs without one.
#
# The output of every failed run, and the scratch folder it names (the game's
# standard error, its screenshots), are kept in <build dir>/test-work/stress.
set -u
build=build
exclude=()
while [ $# -ge 2 ]; do
    case $1 in
    -B) build=$2 ;;
    -E) exclude=(-E "$2") ;;
    *) break ;;
    esac
    shift 2
done
rounds=${1:-}
regex=${2:-.}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]] || [ ! -d "$build" ]; then
    echo "usage: tools/e2e_stress.sh [-B <build dir>] [-E <exclude regex>] <rounds> [<regex>]" >&2
    exit 2
fi

mapfile -t tests < <(ctest --test-dir "$build" -N -L '^e2e$' -R "$regex" "${exclude[@]}" | sed -n 's/^ *Test *#[0-9]*: //p')
[ ${#tests[@]} -gt 0 ] || { echo "e2e_stress: no end-to-end test matches '$regex' in $build" >&2; exit 2; }

out=$build/test-work/stress
rm -rf "$out"
mkdir -p "$out"

load_pid=""
start_load() {
    local load=${E2E_STRESS_LOAD:-}
    [ "$load" = none ] && return
    if [ -z "$load" ]; then
        command -v stress-ng >/dev/null ||
            { echo "e2e_stress: stress-ng is missing (tools/setup.sh installs it)" >&2; exit 2; }
        load="stress-ng --quiet --cpu $(nproc) --hdd 1 --hdd-bytes 64M --timeout 0"
    fi
    # A loop in a process group of its own, stopped with everything it started.
    setsid bash -c "while :; do $load >/dev/null 2>&1; sleep 1; done" &
    load_pid=$!
}
stop_load() {
    [ -n "$load_pid" ] && kill -- -"$load_pid" 2>/dev/null
    load_pid=""
}
declare -A passed skipped runs
for test in "${tests[@]}"; do
    passed[$test]=0
    skipped[$test]=0
    runs[$test]=0
done

# print_table: each scenario's passes out of its finished runs, as a
# Markdown table; false when any run failed.
print_table() {
    local test count failures=0
    echo
    printf '| %-36s | %s |\n' "Scenario" "Passed"
    printf '|%s|%s|\n' "$(printf -- '-%.0s' $(seq 1 38))" "--------"
    for test in "${tests[@]}"; do
        count="${passed[$test]}/${runs[$test]}"
        [ "${skipped[$test]}" != 0 ] && count="$count (${skipped[$test]} skipped)"
        [ $((${passed[$test]} + ${skipped[$test]})) = "${runs[$test]}" ] || failures=$((failures + 1))
        printf '| %-36s | %s |\n' "$test" "$count"
    done
    [ $failures = 0 ]
}

# Stopped early (Ctrl-C), it still prints what it has.
trap 'stop_load; print_table; exit 130' INT TERM
start_load

for round in $(seq 1 "$rounds"); do
    for test in "${tests[@]}"; do
        log=$out/$test.$round.log
        ctest --test-dir "$build" -R "^$test\$" --output-on-failure >"$log" 2>&1
        runs[$test]=$((${runs[$test]} + 1))
        if grep -q "tests passed, 0 tests failed" "$log"; then
            if grep -q "Skipped" "$log"; then
                skipped[$test]=$((${skipped[$test]} + 1))
            else
                passed[$test]=$((${passed[$test]} + 1))
            fi
            rm -f "$log"
            status=ok
        else
            # What the harness kept of the failure (the game's output, the
            # screen at the failure, the last screenshot) and the
            # screenshots of the scratch folder that the message names.
            kept=$(sed -n 's/^.*(the scratch folder: \(.*\))$/\1/p' "$log" | tail -1)
            if [ -n "$kept" ] && [ -d "$kept.failure" ]; then
                cp -r "$kept.failure" "$out/$test.$round.failure"
                cp "$kept"/*.png "$out/$test.$round.failure"/ 2>/dev/null
            fi
            status="FAILED: $(grep -m1 '^FAIL' "$log") (see $log)"
        fi
        echo "round $round/$rounds $test: $status"
    done
done
stop_load
print_table
