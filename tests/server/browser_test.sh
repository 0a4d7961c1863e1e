#!/bin/bash
# browser_test.sh <vexalon-scores> <scratch dir>
# The hall of fame in a real browser: the server on loopback with a few
# entries, among them names with <, &, quotes and markup; headless Chromium
# takes the page's DOM and screenshots at desktop and phone widths. The names
# must be text in their table cells (no element made from them, no script
# run), and the screenshots must show the page in the game's colours.
# Before that a player sends a best game's replay the way a person does:
# Chromium, driven over its DevTools pipe, opens the hall of fame, chooses
# the file in the page's form and clicks its button; the answer page must
# confirm the entry, and its download link must give back the same bytes.
# A stand-in verifier answers for the game (the server tests run the real one).
# SHOT_OUT=<file.png> keeps the desktop screenshot of the hall of fame and
# UPLOAD_SHOT_OUT=<file.png> the answer to the upload (the README's pictures).
set -u
server=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
. "$(dirname "$0")/../support/chromium.sh"
browser=$(chromium_program)
[ -n "$browser" ] || { echo "SKIP: chromium is not installed (tools/setup.sh installs it)"; exit 77; }
command -v convert >/dev/null || { echo "SKIP: ImageMagick is not installed"; exit 77; }
command -v jq >/dev/null || { echo "SKIP: jq is not installed (tools/setup.sh installs it)"; exit 77; }

secret="Br0wser&Ok"
export VEXALON_SCORE_SECRET=$secret
# The verifier stand-in: the replay's first line is the score it reaches, its
# second line the submission it carries, as the game prints them.
cat >"$work/verifier" <<'VERIFIER'
#!/bin/sh
[ "$1" = --verify ] || exit 3
echo "score $(head -n 1 "$2"), passes 100, state hash matches"
echo "submission $(sed -n 2p "$2")"
VERIFIER
chmod 755 "$work/verifier"
start_hall_server "$server" "$work" --verifier "$work/verifier"

submit() { # name score rand
    curl -s -o /dev/null -w '%{http_code}' "$(submission_url "$1" "$2" "$3" never@shown.example)"
}
names=('Kim & "Jo"' '<script>1</script>' "O'Neil <i>it</i>" 'Ann' 'Zed<br>&amp;')
scores=(4560 3200 2010 990 120)
for i in "${!names[@]}"; do
    [ "$(submit "${names[i]}" "${scores[i]}" "$i")" = 200 ] || fail "submission of '${names[i]}' refused"
done

# Chromium's DevTools protocol over --remote-debugging-pipe: JSON messages
# ended by a zero byte, commands on its descriptor 3, answers and events on 4.
# Every wait is bounded.
cdp_id=0 cdp_result="" cdp_loads=0
cdp_call() { # method [params [session]]: waits for the answer, its result in cdp_result
    local reply
    cdp_id=$((cdp_id + 1))
    jq -cjn --argjson id $cdp_id --arg m "$1" --argjson p "${2:-"{}"}" --arg s "${3:-}" \
        '{id: $id, method: $m, params: $p} + (if $s == "" then {} else {sessionId: $s} end)' >&5
    printf '\0' >&5
    while IFS= read -r -d '' -t 60 -u 6 reply; do
        printf '%s\n' "${reply:0:300}" >>"$work/cdp.log"
        case $reply in *'"method":"Page.loadEventFired"'*) cdp_loads=$((cdp_loads + 1)) ;; esac
        [ "$(jq -r '.id // empty' <<<"$reply")" = "$cdp_id" ] || continue
        jq -e 'has("error")' <<<"$reply" >/dev/null && fail "chromium refused $1: $reply"
        cdp_result=$(jq -c '.result' <<<"$reply")
        return 0
    done
    fail "chromium did not answer $1 (see $work/cdp.log)"
}
cdp_wait_loads() { # n: until n pages have finished loading
    local reply
    while [ "$cdp_loads" -lt "$1" ]; do
        IFS= read -r -d '' -t 60 -u 6 reply || fail "no page finished loading (see $work/cdp.log)"
        printf '%s\n' "${reply:0:300}" >>"$work/cdp.log"
        case $reply in *'"method":"Page.loadEventFired"'*) cdp_loads=$((cdp_loads + 1)) ;; esac
    done
}
cdp_node() { # selector: the node id of the first match in the page shown
    cdp_call DOM.getDocument '{}' "$session"
    local root
    root=$(jq -r '.root.nodeId' <<<"$cdp_result")
    cdp_call DOM.querySelector "{\"nodeId\":$root,\"selector\":\"$1\"}" "$session"
    node=$(jq -r '.nodeId' <<<"$cdp_result")
    [ "$node" != 0 ] || fail "no $1 in the page"
}

# The best game's replay of Ann (990 points, rand 3: her submission above),
# with bytes past ASCII in it, as the page's form sends any file.
check=$(printf '%s' "76Ann990${secret}3" | md5sum | cut -d' ' -f1)
{
    printf '990\nplayer=Ann&score=990&rand=3&check=%s\n' "$check"
    printf 'recorded frames \001\002\377\376\000 end\n'
} >"$work/best.vxr"

mkfifo "$work/to_chromium" "$work/from_chromium"
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile-upload" --remote-debugging-pipe about:blank \
    3<"$work/to_chromium" 4>"$work/from_chromium" 2>>"$work/chromium.err" &
chromium_pid=$!
trap 'kill -TERM $pid $chromium_pid 2>/dev/null; wait $pid $chromium_pid 2>/dev/null' EXIT
exec 5>"$work/to_chromium" 6<"$work/from_chromium"
cdp_call Target.createTarget '{"url":"about:blank"}'
target=$(jq -r '.targetId' <<<"$cdp_result")
cdp_call Target.attachToTarget "{\"targetId\":\"$target\",\"flatten\":true}"
session=$(jq -r '.sessionId' <<<"$cdp_result")
cdp_call Page.enable '{}' "$session"
cdp_call Emulation.setDeviceMetricsOverride \
    '{"width":800,"height":700,"deviceScaleFactor":1,"mobile":false}' "$session"
cdp_call Page.navigate "{\"url\":\"$base/\"}" "$session"
cdp_wait_loads 1
cdp_node 'form.send input[type=file]'
cdp_call DOM.setFileInputFiles "{\"nodeId\":$node,\"files\":[\"$work/best.vxr\"]}" "$session"
cdp_node 'form.send button'
cdp_call DOM.scrollIntoViewIfNeeded "{\"nodeId\":$node}" "$session"
cdp_call DOM.getContentQuads "{\"nodeId\":$node}" "$session"
read -r x y < <(jq -r '.quads[0] | "\((.[0] + .[4]) / 2 | floor) \((.[1] + .[5]) / 2 | floor)"' \
    <<<"$cdp_result")
for type in mousePressed mouseReleased; do
    cdp_call Input.dispatchMouseEvent \
        "{\"type\":\"$type\",\"x\":$x,\"y\":$y,\"button\":\"left\",\"clickCount\":1}" "$session"
done
cdp_wait_loads 2
cdp_call DOM.getDocument '{}' "$session"
root=$(jq -r '.root.nodeId' <<<"$cdp_result")
cdp_call DOM.getOuterHTML "{\"nodeId\":$root}" "$session"
jq -r '.outerHTML' <<<"$cdp_result" >"$work/answer.html"
grep -qF '<h1>Replay verified</h1>' "$work/answer.html" ||
    fail "the upload was not confirmed: $(cat "$work/answer.html")"
grep -qF "<b class=\"name\">Ann</b>'s 990 points are confirmed by the replay." "$work/answer.html" ||
    fail "the answer does not name Ann's 990 points: $(cat "$work/answer.html")"
link=$(sed -n 's|.*<a href="\(/replay/[0-9]*\)">Download the replay</a>.*|\1|p' "$work/answer.html")
[ -n "$link" ] || fail "the answer has no download link: $(cat "$work/answer.html")"
cdp_call Page.captureScreenshot \
    '{"format":"png","clip":{"x":0,"y":0,"width":800,"height":200,"scale":1}}' "$session"
jq -r '.data' <<<"$cdp_result" | base64 -d >"$work/upload.png"
curl -s -o "$work/downloaded.vxr" -D "$work/download.headers" "$base$link" ||
    fail "the download link $link gives nothing"
cmp -s "$work/best.vxr" "$work/downloaded.vxr" || fail "the downloaded replay differs from the upload"
grep -qi '^content-disposition: attachment; filename="vexalon-Ann-990.vxr"' \
    "$work/download.headers" || fail "the download is not saved as a .vxr: $(cat "$work/download.headers")"
exec 5>&- 6<&-
wait $chromium_pid 2>/dev/null
trap 'kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT

chrome() { chrome_once "$work/profile" "$@"; }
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

grep -qF '<form class="send" method="post" action="/replay" enctype="multipart/form-data">' \
    "$work/dom.html" || fail "the hall of fame has no upload form"
grep -qF "<td class=\"name\">Ann <span class=\"mark\"" "$work/dom.html" ||
    fail "Ann's confirmed entry has no mark: $(cat "$work/dom.html")"

chrome --window-size=800,560 --screenshot="$work/desktop.png" "$base/" >/dev/null ||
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
[ -n "${UPLOAD_SHOT_OUT:-}" ] && cp "$work/upload.png" "$UPLOAD_SHOT_OUT"
kill -TERM $pid
wait $pid || fail "the server did not stop cleanly on SIGTERM"
trap - EXIT
echo "browser test passed: a replay sent through the form confirmed its entry and downloads" \
    "byte for byte; names drawn as text, nothing run, the game's colours at both widths"
