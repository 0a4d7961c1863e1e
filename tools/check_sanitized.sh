#!/bin/bash
# check_sanitized.sh [build folder]: builds everything but the benchmarks with
# gcc's AddressSanitizer and UndefinedBehaviorSanitizer (VEXALON_SANITIZE) in
# a second build folder (build-asan unless named) and runs the tests there,
# the end-to-end tests and a minute of monkey soak (tests/soak) included.
# The first report of either sanitizer, or of LeakSanitizer at exit, ends the
# program and fails its test; ctest sets the options and the suppressions of
# the platform libraries' own leaks (cmake/sanitizer_env.cmake.in,
# tools/lsan.supp).
#
# Left out here: the install and package test (it checks files and package
# fields, nothing that runs differently under the sanitizers) and the
# end-to-end tests on the second SDL runtime (label e2e_compat: the same game
# code as the e2e tests, which do run here), and what the gate leaves to the
# full run (label full: the tripled and fullscreen windows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}

# -O1 with line tables only (-g1): the usual optimisation for AddressSanitizer,
# and the reports still name file and line of every frame; it compiles in
# about half the time of the normal build's -O2 -g.
CC=${CC:-gcc} CXX=${CXX:-g++} cmake -S . -B "$build" \
    -DVEXALON_SANITIZE=ON -DVEXALON_WERROR=ON -DVEXALON_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 -LE '^(install|e2e_compat|full)$'
