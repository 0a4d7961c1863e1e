#!/bin/bash
# web_install_test.sh <build dir> <scratch dir>
# The browser build installed beside the server: `cmake --install` of the
# component "web" (a build configured with VEXALON_WEB_INSTALL) puts the
# folder's files in share/vexalon/web under a scratch prefix; the server
# copied to that prefix's bin, started without --web, serves them at /play
# and /web/<name> byte for byte, and --no-web turns them off.
set -u
build=$1 work=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
. "$(dirname "$0")/../support/chromium.sh"
rm -rf "$work"
mkdir -p "$work/prefix/bin"
source_dir=$(sed -n 's/^VEXALON_WEB_INSTALL:PATH=//p' "$build/CMakeCache.txt")
[ -n "$source_dir" ] || fail "the build names no VEXALON_WEB_INSTALL"
cmake --install "$build" --component web --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "installing the component web: $(cat "$work/install.log")"
installed=$work/prefix/share/vexalon/web
for name in play.html watch.html page.js page.css vexalon.js vexalon.wasm vexalon.data; do
    cmp -s "$source_dir/$name" "$installed/$name" || fail "$name is not installed as built"
done
cp "$build/vexalon-scores" "$work/prefix/bin/"
start_hall_server "$work/prefix/bin/vexalon-scores" "$work" --quiet
curl -s -o "$work/play.html" -w '%{http_code}' "$base/play" >"$work/status" || fail "no answer for /play"
[ "$(cat "$work/status")" = 200 ] || fail "/play answers $(cat "$work/status")"
cmp -s "$work/play.html" "$installed/play.html" || fail "/play is not the installed play.html"
curl -s -o "$work/program.wasm" "$base/web/vexalon.wasm" || fail "no answer for /web/vexalon.wasm"
cmp -s "$work/program.wasm" "$installed/vexalon.wasm" || fail "/web/vexalon.wasm is not the installed one"
kill -TERM $pid
wait $pid || fail "the server did not stop cleanly"
start_hall_server "$work/prefix/bin/vexalon-scores" "$work" --quiet --no-web
[ "$(curl -s -o /dev/null -w '%{http_code}' "$base/play")" = 404 ] || fail "--no-web still serves /play"
echo "web install test passed: the browser build in share/vexalon/web, served by the installed server"
