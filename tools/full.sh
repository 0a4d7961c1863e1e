#!/bin/bash
# full.sh: the full run, for a release or a change deep in the engine. Runs
# everything the gate (the README's test command) runs, plus what the gate
# leaves out for time:
#   - every end-to-end test on sdl12-compat too (label `full`; the gate runs
#     there only the scenarios where the two runtimes differ),
#   - a long monkey soak in the sanitizer build (FULL_SOAK_SECONDS, default
#     1800; the gate's is a minute),
#   - every fuzz target in a clang libFuzzer build (build-fuzz), through
#     tools/fuzz_long.sh (FULL_FUZZ_RUNS executions, default 1000000, and at
#     most FULL_FUZZ_SECONDS seconds, default 1800, a target).
# Some three to four hours on a 2-core machine, most of it the soak and the
# fuzzing. Stops at the first stage that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/check_format.sh
cmake -S . -B build -DVEXALON_WERROR=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
tools/check_sanitized.sh
tools/check_builds.sh
tests/soak/monkey.sh build-asan/vexalon build-asan/data "${FULL_SOAK_SECONDS:-1800}"

cmake -S . -B build-fuzz -DVEXALON_FUZZ=ON -DVEXALON_TESTS=OFF -DVEXALON_BENCH=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build-fuzz -j2 --target gui_script_fuzz catalogue_fuzz scores_fuzz font_fuzz credits_fuzz \
    score_query_fuzz replay_fuzz vxr_fuzz
FUZZ_MAX_SECONDS=${FULL_FUZZ_SECONDS:-1800} tools/fuzz_long.sh build-fuzz "${FULL_FUZZ_RUNS:-1000000}"
