#!/bin/bash
# quick.sh [build folder]: the everyday loop. Builds what the unit tests and
# the fuzz replays need (target quick_tests, incrementally; the first run
# configures the build folder, `build` unless named, as the gate does) and
# runs them (label quick): under a minute after the first build. The gate
# (the README's test command) and tools/full.sh run everything else.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DVEXALON_WERROR=ON
fi
cmake --build "$build" -j2 --target quick_tests
ctest --test-dir "$build" --output-on-failure -j2 -L quick
