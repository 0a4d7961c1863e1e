#!/bin/bash
# check_builds.sh [--gate] [reference build]: the same game on every build. A replay
# recorded on one build must verify on any other, and the data forge must make
# the same bytes everywhere (a replay names its game data by their hash). So
# the game and the forge are built again in two more ways beside the reference
# build (`build` unless named, as the gate configures it):
#   build-v3     gcc, -O2 -march=x86-64-v3: FMA, AVX2 and the vectoriser's
#                wider choices (skipped with a message where the processor
#                lacks x86-64-v3),
#   build-clang  clang, -O2, also -march=x86-64-v3 where the processor has it.
# Only the targets these checks need are built there (the program and its
# data); the tests and benchmarks are left off. Checked:
#   - a build with -ffast-math is refused when configuring,
#   - in the reference build and the others, every compile command carries the
#     project's floating-point options (-ffp-contract=off, and -mfpmath=sse on
#     x86), and the others' their own -O2 and -march, so no library or tool
#     was missed,
#   - each other build's freshly forged data folder has the same files with
#     the same bytes as the reference build's forge makes (a difference names
#     the file), and so has the reference forge's run with glibc told to hide
#     FMA and AVX2 (GLIBC_TUNABLES), as on an older processor: glibc picks
#     among variants of libm's functions by the processor, and only a forge
#     that calls none of them forges the same bytes everywhere,
#   - each other build's program verifies the golden games: the reference
#     build's replay_golden test is run as registered, with that program in
#     place of the reference's (on the reference data, so that a failure there
#     is the program's own).
# Every failure is named; the status is 1 when any check failed, 2 when the
# reference build cannot be used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# --gate: the gate's share, which leaves the clang build to the full run for
# time; in the gate the browser build, compiled by clang for WebAssembly,
# plays every golden game to the same end (tools/check_web.sh).
gate=0
if [ "${1:-}" = --gate ]; then
    gate=1
    shift
fi
reference=${1:-build}

fail_count=0
say() { echo "check_builds: $*"; }
failed() {
    echo "check_builds: FAIL: $*" >&2
    fail_count=$((fail_count + 1))
}

[ -f "$reference/CMakeCache.txt" ] || {
    echo "check_builds: $reference is not a configured build (cmake -S . -B $reference first)" >&2
    exit 2
}
# The folder as CMake names it in the paths of its tests.
reference=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$reference/CMakeCache.txt")
command -v jq >/dev/null || {
    echo "check_builds: jq is missing (tools/setup.sh installs it)" >&2
    exit 2
}
# In the gate both are built already; run alone, this brings them up to date.
cmake --build "$reference" -j2 --target vexalon vexalon_data

# The golden-game check exactly as the reference build registers it.
golden_json=$(ctest --test-dir "$reference" -R '^replay_golden$' --show-only=json-v1)
[ "$(jq '.tests | length' <<<"$golden_json")" = 1 ] || {
    echo "check_builds: $reference has no test replay_golden (configure it with the tests on)" >&2
    exit 2
}

scratch=$(mktemp -d /tmp/vexalon-check-builds.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The reference data forged anew: build/data may also hold what games played
# there wrote (scores, replays, logs).
"$reference/forge" "$scratch/reference-data" >/dev/null || {
    echo "check_builds: the reference forge failed" >&2
    exit 2
}

# x86-64-v3 as gcc's -march names it: AVX2, FMA, BMI1 and 2, F16C, LZCNT, MOVBE.
has_x86_64_v3() {
    local flags flag
    [ "$(uname -m)" = x86_64 ] || return 1
    flags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
    for flag in avx avx2 bmi1 bmi2 f16c fma abm movbe xsave; do
        [[ $flags == *" $flag "* ]] || return 1
    done
}

# check_flags <build> <flag>...: every compile command of the build has each flag.
check_flags() {
    local dir=$1 flag missing
    shift
    for flag in "$@"; do
        missing=$(jq -r --arg flag "$flag" \
            '.[] | select(.command | split(" ") | index($flag) | not) | .file' \
            "$dir/compile_commands.json")
        if [ -n "$missing" ]; then
            failed "$(basename "$dir") compiles without $flag: $(head -3 <<<"$missing" | tr '\n' ' ')"
        fi
    done
}

# listing <folder>: its entries below it, a line each with its type (f or d),
# leaving out the build's stamp.
listing() { (cd "$1" && find . -mindepth 1 ! -name .forged -printf '%y %P\n' | sort); }

# check_data <data folder> <build>: the same entries and bytes as the reference data.
check_data() {
    local data=$1 name=$2 file differing=0
    if ! diff <(listing "$scratch/reference-data") <(listing "$data") >"$scratch/listing.diff"; then
        failed "$name's data has other files than the reference build's:" \
            "$(grep '^[<>]' "$scratch/listing.diff" | head -5 | sed 's/^</only in the reference:/; s/^>/only here:/' | tr '\n' ';')"
    fi
    while read -r file; do
        [ -f "$data/$file" ] || continue
        if ! cmp -s "$scratch/reference-data/$file" "$data/$file"; then
            failed "$name made other bytes than the reference build in data/$file"
            differing=$((differing + 1))
        fi
    done < <(cd "$scratch/reference-data" && find . -type f -printf '%P\n' | sort)
    [ "$differing" -gt 0 ] || say "$name: data identical to the reference build's ($(find "$data" -type f ! -name .forged | wc -l) files)"
}

# check_golden <build> <name>: the reference's replay_golden with this build's
# program, on the reference data: a failure here is the program's own, since
# check_data compares the data.
check_golden() {
    local dir=$1 name=$2 arg workdir
    local -a command=() environment=()
    while IFS= read -r arg; do
        case $arg in
            "$reference/vexalon") arg=$dir/vexalon ;;
            "$reference/data") arg=$scratch/reference-data ;;
        esac
        command+=("$arg")
    done < <(jq -r '.tests[0].command[]' <<<"$golden_json")
    while IFS= read -r arg; do environment+=("$arg"); done < <(jq -r \
        '.tests[0].properties[]? | select(.name == "ENVIRONMENT") | .value[]' <<<"$golden_json")
    workdir=$(jq -r '.tests[0].properties[]? | select(.name == "WORKING_DIRECTORY") | .value' \
        <<<"$golden_json")
    [[ " ${command[*]} " == *" $dir/vexalon "* && " ${command[*]} " == *" $scratch/reference-data "* ]] || {
        failed "replay_golden no longer names $reference/vexalon and $reference/data;" \
            "tools/check_builds.sh must learn its new form"
        return
    }
    if (cd "${workdir:-$root}" && env "${environment[@]}" "${command[@]}") >"$scratch/golden.log" 2>&1; then
        say "$name: $(tail -1 "$scratch/golden.log")"
    else
        failed "$name's program does not verify the golden games: $(tail -2 "$scratch/golden.log" | tr '\n' ' ')"
    fi
}

# check_build <folder> <description> <C compiler> <C++ compiler> <extra flags>
check_build() {
    local dir=$1 description=$2 cc=$3 cxx=$4 flags=$5
    say "$dir: $description"
    cc=$(command -v "$cc") cxx=$(command -v "$cxx")
    # CMake drops every setting of this command line when it has to change the
    # compiler of an existing cache, so such a cache goes first.
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    # The data folder is forged anew each time, so nothing stale is compared.
    rm -rf "$dir/data"
    cmake -S . -B "$dir" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DVEXALON_WERROR=ON -DVEXALON_TESTS=OFF -DVEXALON_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_CXX_FLAGS="$flags" >"$scratch/configure.log" || {
        cat "$scratch/configure.log"
        failed "$dir does not configure"
        return
    }
    cmake --build "$dir" -j2 --target vexalon vexalon_data || {
        failed "$dir does not build"
        return
    }
    dir=$(cd "$dir" && pwd)
    local -a own_flags
    read -ra own_flags <<<"$flags"
    check_flags "$dir" "${fp_flags[@]}" -O2 "${own_flags[@]}"
    check_data "$dir/data" "$(basename "$dir")"
    check_golden "$dir" "$(basename "$dir")"
}

# The floating-point options CMakeLists.txt gives every target here.
fp_flags=(-ffp-contract=off)
case $(uname -m) in x86_64 | i?86) fp_flags+=(-mfpmath=sse) ;; esac
check_flags "$reference" "${fp_flags[@]}"
# Flags that reorder or approximate arithmetic are refused when configuring.
if cmake -S . -B "$scratch/fast-math" -DCMAKE_CXX_FLAGS="-O2 -ffast-math" \
    >"$scratch/fast-math.log" 2>&1; then
    failed "a build with -ffast-math configures"
elif ! grep -q 'CMAKE_CXX_FLAGS has -ffast-math' "$scratch/fast-math.log"; then
    failed "a build with -ffast-math is refused for another reason: $(grep -m1 Error "$scratch/fast-math.log")"
else
    say "a build with -ffast-math is refused"
fi
# The reference forge once more with glibc hiding FMA and AVX2 from its
# choice of libm's variants, as on a processor without them: the forge's
# math is its own, so the bytes must not change. (Where the processor lacks
# them, or the C library is not glibc, this run is the same as the first.)
if GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA "$reference/forge" "$scratch/no-fma-data" >/dev/null; then
    check_data "$scratch/no-fma-data" "the reference forge without FMA and AVX2"
else
    failed "the reference forge fails with glibc hiding FMA and AVX2"
fi
if has_x86_64_v3; then
    check_build build-v3 "gcc -O2 -march=x86-64-v3" gcc g++ "-march=x86-64-v3"
    clang_flags="-march=x86-64-v3"
else
    say "SKIPPED build-v3: this processor ($(uname -m)) does not run x86-64-v3 code" \
        "(AVX2 and FMA); on arm64 the reference build itself already has FMA"
    clang_flags=""
fi
if [ $gate = 1 ]; then
    say "SKIPPED build-clang in the gate (the full run builds it)"
elif command -v clang++ >/dev/null; then
    check_build build-clang "clang -O2 ${clang_flags:-for the baseline processor}" clang clang++ \
        "$clang_flags"
else
    say "SKIPPED build-clang: clang++ is not installed (tools/setup.sh installs it)"
fi

if [ "$fail_count" -gt 0 ]; then
    echo "check_builds: $fail_count check(s) failed: the game differs between builds" >&2
    exit 1
fi
say "PASS: every build makes the same data and plays the golden games alike"
