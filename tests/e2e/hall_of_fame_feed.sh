# Sourced by whole_game_e2e.sh after its games: the game's real shortcut is
# fed to the score server. hall_of_fame_feed <vexalon-scores> <shortcut>
# <name> <score> <scratch folder>: starts the server on loopback with the
# game's secret and two entries around the new one, requests the shortcut's
# URL line with its base replaced by the server's address, and checks the
# answer and the hall of fame page: the entry at rank 2, between the two.
hall_of_fame_feed() {
    local server=$1 shortcut=$2 name=$3 score=$4 work=$5 port="" pid check
    rm -rf "$work"
    mkdir -p "$work"
    "$server" --allow-root --quiet --listen 127.0.0.1:0 --db "sqlite:$work/scores.db" \
        2>"$work/server.err" &
    pid=$!
    for _ in $(seq 1 500); do
        port=$(sed -n 's|.*on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.err")
        [ -n "$port" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.02
    done
    [ -n "$port" ] || e2e_fail "the score server did not start: $(cat "$work/server.err")"
    local base=http://127.0.0.1:$port
    # One entry above the game's score and one below it, in the game's form.
    for entry in "Top $((score + 1000)) 1" "Low 10 2"; do
        set -- $entry
        check=$(printf '%s' "76$1$2$VEXALON_SCORE_SECRET$3" | md5sum | cut -d' ' -f1)
        [ "$(curl -s -o /dev/null -w '%{http_code}' \
            "$base/score.php?gid=76&player=$1&score=$2&email=&rand=$3&check=$check")" = 200 ] ||
            e2e_fail "the score server refused the entry $1"
    done
    local address
    address=$(sed -n "s|^URL=$VEXALON_SCORE_URL||p" "$shortcut" | tr -d '\r')
    [ -n "$address" ] || e2e_fail "no URL line with the base address in the shortcut"
    curl -s -o "$work/answer.html" -w '%{http_code}' "$base$address" >"$work/status"
    [ "$(cat "$work/status")" = 200 ] ||
        e2e_fail "the server answered $(cat "$work/status") to the shortcut: $(cat "$work/answer.html")"
    local shown=${name//&/&amp;}
    grep -qF "$shown</b>: $score points, rank 2 " "$work/answer.html" ||
        e2e_fail "the answer does not give rank 2 to $name: $(cat "$work/answer.html")"
    curl -s -o "$work/hall.html" "$base/"
    grep -qF "<td class=\"n\">2</td><td class=\"name\">$shown</td><td class=\"n\">$score</td>" \
        "$work/hall.html" || e2e_fail "the hall of fame does not show $name at rank 2: $(cat "$work/hall.html")"
    kill -TERM $pid
    wait $pid || e2e_fail "the score server did not stop cleanly: $(cat "$work/server.err")"
}
