# Shell helpers for tests and tools that put the hall of fame in headless
# Chromium: the browser's program, the server on loopback with a scratch
# database, submissions as the game's shortcut writes them, and one-shot
# Chromium runs. Source it; the caller defines fail() (one line, then exit).

# The Chromium program on the PATH, or nothing.
chromium_program() {
    command -v chromium || command -v chromium-browser || true
}

# start_hall_server SERVER WORK [OPTION...]: SERVER (vexalon-scores) on
# loopback with the database WORK/scores.db and the options, its standard
# error in WORK/server.err. Sets pid, port and base (http://127.0.0.1:port)
# and a trap that stops it when the shell ends.
start_hall_server() {
    local program=$1 folder=$2
    shift 2
    "$program" --allow-root --listen 127.0.0.1:0 --db "sqlite:$folder/scores.db" "$@" \
        2>"$folder/server.err" &
    pid=$!
    trap 'kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
    port=""
    for _ in $(seq 1 500); do
        port=$(sed -n 's|.*on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$folder/server.err")
        [ -n "$port" ] && break
        kill -0 $pid 2>/dev/null || fail "the server ended: $(cat "$folder/server.err")"
        sleep 0.02
    done
    [ -n "$port" ] || fail "the server did not start"
    base=http://127.0.0.1:$port
}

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

# submission_url NAME SCORE RAND [EMAIL]: the address of a score submission
# to $base, checked with $secret.
submission_url() {
    local check
    check=$(printf '%s' "76$1$2$secret$3" | md5sum | cut -d' ' -f1)
    printf '%s' "$base/score.php?gid=76&player=$(encode "$1")&score=$2&email=$(encode "${4:-}")&rand=$3&check=$check"
}

# chrome_once PROFILE [OPTION...]: one headless Chromium run with the profile
# folder PROFILE, at most two minutes; its messages go to PROFILE.err.
chrome_once() {
    local profile=$1
    shift
    timeout 120 "$(chromium_program)" --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --user-data-dir="$profile" "$@" 2>>"$profile.err"
}
