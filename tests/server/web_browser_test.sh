#!/bin/bash
# web_browser_test.sh <vexalon-scores> <scratch dir>
# The browser build's pages as headless Chromium runs them, with a stand-in
# build (a few lines of script and a WebAssembly module of 41 bytes written
# here): under the server's policy the page's own script runs, compiles the
# module from /web/ (which needs application/wasm and 'wasm-unsafe-eval'),
# fetches a confirmed entry's replay for /watch/<id>, and an inline script or
# eval() runs nowhere. The hall of fame links both, and stays script-free.
set -u
server=$1 work=$2
rm -rf "$work"
mkdir -p "$work/web"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
. "$(dirname "$0")/../support/chromium.sh"
browser=$(chromium_program)
[ -n "$browser" ] || { echo "SKIP: chromium is not installed (tools/setup.sh installs it)"; exit 77; }

web=$work/web
# A module exporting add(i32, i32) -> i32: header, type, function, export and
# code sections.
printf '\x00\x61\x73\x6d\x01\x00\x00\x00\x01\x07\x01\x60\x02\x7f\x7f\x01\x7f\x03\x02\x01\x00' \
    >"$web/tiny.wasm"
printf '\x07\x07\x01\x03\x61\x64\x64\x00\x00\x0a\x09\x01\x07\x00\x20\x00\x20\x01\x6a\x0b' \
    >>"$web/tiny.wasm"
page() { # title script
    cat <<PAGE
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>$1</title>
<link rel="stylesheet" href="/web/page.css"></head>
<body><p id="wasm">no module</p><p id="eval">eval not tried</p><p id="replay">no replay</p>
<p id="inline">inline script blocked</p>
<script>document.getElementById("inline").textContent = "inline script ran";</script>
<script src="/web/$2"></script></body></html>
PAGE
}
page play play.js >"$web/play.html"
page watch watch.js >"$web/watch.html"
printf 'p{color:#123456}\n' >"$web/page.css"
cat >"$web/play.js" <<'SCRIPT'
function say(id, text) { document.getElementById(id).textContent = text; }
WebAssembly.instantiateStreaming(fetch("/web/tiny.wasm"))
    .then(function (made) { say("wasm", "module adds 2 + 3 = " + made.instance.exports.add(2, 3)); })
    .catch(function (error) { say("wasm", "module refused: " + error); });
try { eval("1"); say("eval", "eval ran"); } catch (error) { say("eval", "eval blocked"); }
SCRIPT
cp "$web/play.js" "$web/watch.js"
cat >>"$web/watch.js" <<'SCRIPT'
fetch("/replay/" + location.pathname.split("/").pop())
    .then(function (answer) { return answer.arrayBuffer(); })
    .then(function (bytes) { say("replay", "replay of " + bytes.byteLength + " bytes"); });
SCRIPT

secret="W3bPages!!"
export VEXALON_SCORE_SECRET=$secret
cat >"$work/verifier" <<'VERIFIER'
#!/bin/sh
[ "$1" = --verify ] || exit 3
echo "score $(head -n 1 "$2"), passes 100, state hash matches"
echo "submission $(sed -n 2p "$2")"
VERIFIER
chmod 755 "$work/verifier"
start_hall_server "$server" "$work" --verifier "$work/verifier" --web "$web"

# Ann's best game, confirmed by its replay (30 bytes); Bob's, unconfirmed.
submit() { # name score rand
    curl -s -o /dev/null -w '%{http_code}' "$(submission_url "$1" "$2" "$3")"
}
[ "$(submit Ann 990 3)" = 200 ] || fail "Ann's submission was refused"
[ "$(submit Bob 500 4)" = 200 ] || fail "Bob's submission was refused"
check=$(printf '%s' "76Ann990${secret}3" | md5sum | cut -d' ' -f1)
printf '990\nplayer=Ann&score=990&rand=3&check=%s\n' "$check" >"$work/best.vxr"
size=$(stat -c %s "$work/best.vxr")
curl -s -F "replay=@$work/best.vxr" "$base/replay" | grep -q 'Replay verified' ||
    fail "Ann's replay did not confirm her entry"

chrome() { # url: the DOM once the page's scripts have had their time
    chrome_once "$work/profile" --virtual-time-budget=5000 --dump-dom "$1"
}
expect() { # file text
    grep -qF "$2" "$1" || fail "$(basename "$1"): no '$2' in $(cat "$1")"
}
chrome "$base/play" >"$work/play.dom" || fail "chromium could not load /play"
expect "$work/play.dom" '<p id="wasm">module adds 2 + 3 = 5</p>'
expect "$work/play.dom" '<p id="eval">eval blocked</p>'
expect "$work/play.dom" '<p id="inline">inline script blocked</p>'
chrome "$base/watch/1" >"$work/watch.dom" || fail "chromium could not load /watch/1"
expect "$work/watch.dom" "<p id=\"replay\">replay of $size bytes</p>"
expect "$work/watch.dom" '<p id="wasm">module adds 2 + 3 = 5</p>'
expect "$work/watch.dom" '<p id="inline">inline script blocked</p>'
chrome "$base/watch/2" >"$work/unconfirmed.dom"
expect "$work/unconfirmed.dom" 'has no replay that confirmed it'
chrome "$base/" >"$work/hall.dom" || fail "chromium could not load the hall of fame"
expect "$work/hall.dom" '<a href="/play">Play in the browser</a>'
expect "$work/hall.dom" '<a class="watch" href="/watch/1"'
grep -q '/watch/2' "$work/hall.dom" && fail "the unconfirmed entry has a watch link"
grep -q '<script' "$work/hall.dom" && fail "the hall of fame carries a script"
kill -TERM $pid
wait $pid || fail "the server did not stop cleanly on SIGTERM"
trap - EXIT
echo "web browser test passed: the page's own script and WebAssembly run, inline script and" \
    "eval do not, the watch page fetches its replay, and the hall of fame links both"
