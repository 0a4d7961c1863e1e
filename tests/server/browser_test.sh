#!/bin/bash
# browser_test.sh <vexalon-scores> <scratch dir>
# The hall of fame in a real browser: the server on loopback with a few
# entries, among them names with <, &, quotes and markup; headless Chromium
# takes the page's DOM and screenshots at desktop and phone widths. The names
# must be text in their table cells (no element made from them, no script
# run), and the screenshots must show the page in the game's colours.
# SHOT_OUT=<file.png> keeps the desktop screenshot (the README's picture).
set -u
server=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "SKIP: chromium is not installed (tools/setup.sh installs it)"; exit 77; }
command -v convert >/dev/null || { echo "SKIP: ImageMagick is not installed"; exit 77; }

secret="Br0wser&Ok"
export VEXALON_SCORE_SECRET=$secret
"$server" --allow-root --listen 127.0.0.1:0 --db "sqlite:$work/scores.db" 2>"$work/server.err" &
pid=$!
trap 'kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
port=""
for _ in $(seq 1 500); do
    port=$(sed -n 's|.*on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.err")
    [ -n "$port" ] && break
    kill -0 $pid 2>/dev/null || fail "the server ended: $(cat "$work/server.err")"
    sleep 0.02
done
[ -n "$port" ] || fail "the server did not start"
base=http://127.0.0.1:$port

# Every byte but letters and digits as %XX, as the game's shortcut writes them.
encode() {
    local text=$1 out="" c i
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        case $c in
        [A-Za-z0-9]) out+=$c ;;
        *) out+=$(printf '%%%02X' "'$c") ;;
        esac
    done
    printf '%s' "$out"
}
submit() { # name score rand
    local check
    check=$(printf '%s' "76$1$2$secret$3" | md5sum | cut -d' ' -f1)
    curl -s -o /dev/null -w '%{http_code}' \
        "$base/score.php?gid=76&player=$(encode "$1")&score=$2&email=never%40shown.example&rand=$3&check=$check"
}
names=('Kim & "Jo"' '<script>1</script>' "O'Neil <i>it</i>" 'Ann' 'Zed<br>&amp;')
scores=(4560 3200 2010 990 120)
for i in "${!names[@]}"; do
    [ "$(submit "${names[i]}" "${scores[i]}" "$i")" = 200 ] || fail "submission of '${names[i]}' refused"
done

chrome() { timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" "$@" 2>>"$work/chromium.err"; }
chrome --dump-dom "$base/" >"$work/dom.html" || fail "chromium could not load the page"
# The DOM as the browser built it: no element came from a name, and each name
# is the text of its cell, serialised back with its characters escaped.
grep -q '<script' "$work/dom.html" && fail "a <script> element is in the page: $(cat "$work/dom.html")"
grep -q '<i>\|<br>' "$work/dom.html" && fail "markup from a name became an element"
grep -q 'never' "$work/dom.html" && fail "an e-mail address is on the page"
for expected in '<td class="name">Kim &amp; "Jo"</td>' \
    '<td class="name">&lt;script&gt;1&lt;/script&gt;</td>' \
    "<td class=\"name\">O'Neil &lt;i&gt;it&lt;/i&gt;</td>" \
    '<td class="name">Zed&lt;br&gt;&amp;amp;</td>'; do
    grep -qF "$expected" "$work/dom.html" || fail "no cell $expected in the page: $(cat "$work/dom.html")"
done

chrome --window-size=800,420 --screenshot="$work/desktop.png" "$base/" >/dev/null ||
    fail "no desktop screenshot"
chrome --window-size=390,640 --screenshot="$work/phone.png" "$base/" >/dev/null ||
    fail "no phone screenshot"
for shot in desktop phone; do
    png=$work/$shot.png
    [ -s "$png" ] || fail "the $shot screenshot is empty"
    # The corner is the game's dark green; the heading's yellow and the
    # names' pale green are there in quantity.
    corner=$(convert "$png" -format '%[hex:u.p{2,2}]' info:)
    [ "${corner:0:6}" = 12382F ] || fail "$shot: the background is #$corner, not the game's #12382F"
    yellow=$(convert "$png" -fill black +opaque '#ffff9e' -fill white -opaque '#ffff9e' \
        -format '%[fx:int(mean*w*h)]' info:)
    text=$(convert "$png" -fill black +opaque '#dbffe6' -fill white -opaque '#dbffe6' \
        -format '%[fx:int(mean*w*h)]' info:)
    [ "$yellow" -gt 300 ] || fail "$shot: the heading's yellow is missing ($yellow pixels)"
    [ "$text" -gt 300 ] || fail "$shot: too little text drawn ($text pixels)"
done
width=$(identify -format '%w' "$work/phone.png")
[ "$width" = 390 ] || fail "the phone screenshot is $width pixels wide"
[ -n "${SHOT_OUT:-}" ] && cp "$work/desktop.png" "$SHOT_OUT"
kill -TERM $pid
wait $pid || fail "the server did not stop cleanly on SIGTERM"
trap - EXIT
echo "browser test passed: names drawn as text, nothing run, the game's colours at both widths"
