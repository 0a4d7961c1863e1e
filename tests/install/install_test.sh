#!/bin/sh
# install_test.sh <build dir> <scratch dir> <forge program>
# Installs the game with DESTDIR into a scratch prefix, from a copy of the
# build's data that a game has left its files in, and checks the layout: the
# data is exactly what the forge makes. Runs the installed launcher headless
# as two players, checks that nothing under the prefix changes, that a new
# data version is picked up while the scores stay, that no written entry is
# ever linked, that file arguments survive the change of folder, and that
# each bad case gets one message and a non-zero status. Then the replay file
# type and the desktop entries, and the .deb.
set -u
build=$1
work=$2
forge=$3
prefix=/opt/vexalon-test
failures=0

fail() {
    printf 'FAIL: %s\n' "$1" >&2
    failures=$((failures + 1))
}
check() { # check <description> <command...>
    description=$1
    shift
    "$@" || fail "$description"
}

rm -rf "$work"
mkdir -p "$work"
stage=$work/stage
root=$stage$prefix

# The build's data as a game played in it leaves it (the README's first
# command plays there): the table, the shortcut, the load log, both replays
# and the temporary files of writes cut short. A copy, since other tests read
# the build's data meanwhile; the install rules take it in place of the
# build's own data.
played=$work/played-data
mkdir -p "$played"
cp -R "$build/data/." "$played/"
mkdir -p "$played/replays" "$played/LOGs/load-gui"
for file in scores scores.Ab12Cd "The Best Players.url" "The Best Players.url.Xy34Zw" \
    replays/last.vxr replays/best.vxr replays/last.vxr.Qw56Er LOGs/load-gui/main.gui.log; do
    printf 'written by a game\n' >"$played/$file"
done
rules=$work/cmake_install.cmake
sed "s|\"$build/data/|\"$played/|g" "$build/packaging/cmake_install.cmake" >"$rules"
if ! grep -q "\"$played/" "$rules" || grep -q "$build/data" "$rules"; then
    echo "FAIL: the install rules do not name the data as expected" >&2
    exit 1
fi
DESTDIR=$stage cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$rules" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; echo "FAIL: installing from the played data" >&2; exit 1; }
# The install command itself, from the build's own data: the same tree.
DESTDIR=$work/stage-plain cmake --install "$build" --prefix "$prefix" >"$work/install-plain.log" 2>&1 ||
    { cat "$work/install-plain.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
check "cmake --install gives the same tree" \
    test "$(cd "$root" && find . | sort)" = "$(cd "$work/stage-plain$prefix" && find . | sort)"
# Installed straight into a prefix (no DESTDIR), the install brings the
# prefix's MIME and desktop caches up to date itself.
direct=$work/direct
env -u DESTDIR cmake --install "$build" --prefix "$direct" >"$work/install-direct.log" 2>&1 ||
    { cat "$work/install-direct.log" >&2; echo "FAIL: cmake --install into a prefix" >&2; exit 1; }
check "direct install: MIME cache knows replays" \
    grep -qx 'application/x-vexalon-replay' "$direct/share/mime/types"
check "direct install: desktop cache opens them with the replay entry" \
    grep -qx 'application/x-vexalon-replay=vexalon-replay.desktop;' "$direct/share/applications/mimeinfo.cache"
for cache in share/mime/types share/mime/mime.cache share/applications/mimeinfo.cache; do
    check "staged install leaves $cache to whoever installs the stage" test ! -e "$root/$cache"
done

# --- layout ----------------------------------------------------------------
for file in bin/vexalon libexec/vexalon/vexalon share/vexalon/datalist \
    share/vexalon/gui/main.gui share/vexalon/gfx/font.bmp share/man/man6/vexalon.6.gz \
    bin/vexalon-scores share/man/man8/vexalon-scores.8.gz lib/systemd/system/vexalon-scores.service; do
    check "installed $file" test -f "$root/$file"
done
check "score server is executable" test -x "$root/bin/vexalon-scores"
check "score server's unit runs the installed server" \
    grep -q "^ExecStart=$prefix/bin/vexalon-scores .*--verifier $prefix/libexec/vexalon/vexalon " \
    "$root/lib/systemd/system/vexalon-scores.service"
check "launcher is executable" test -x "$root/bin/vexalon"
check "program is executable" test -x "$root/libexec/vexalon/vexalon"
for absent in share/vexalon/.forged share/vexalon/LOGs share/vexalon/scores share/vexalon/replays \
    "share/vexalon/The Best Players.url" bin/vexalon-gui-preview libexec/vexalon/vexalon-gui-preview; do
    check "not installed: $absent" test ! -e "$root/$absent"
done
# The installed data is what the forge makes, all of it and nothing else
# (its stamp and the empty folder for the load log aside; the browser build
# in web/ when the build installs one, which install_web checks).
"$forge" "$work/forged" >"$work/forge.log" 2>&1 || fail "the forge failed: $(cat "$work/forge.log")"
(cd "$work/forged" && find . ! -path './LOGs*' | sort) >"$work/forged.list"
if grep -q '^VEXALON_WEB_INSTALL:PATH=.' "$build/CMakeCache.txt"; then
    (cd "$root/share/vexalon" && find . ! -path './web' ! -path './web/*' | sort) >"$work/installed.list"
else
    (cd "$root/share/vexalon" && find . | sort) >"$work/installed.list"
fi
check "installed data is exactly the forged data ($(diff "$work/forged.list" "$work/installed.list" | tr '\n' ' '))" \
    cmp -s "$work/forged.list" "$work/installed.list"
if (cd "$root" && find . -name '*test*' -o -name '*bench*' -o -name '*preview*') | grep -q .; then
    fail "tests or benchmarks installed"
fi
check "man page formats cleanly" sh -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$root/share/man/man6/vexalon.6.gz' 2>'$work/man.err' >/dev/null && test ! -s '$work/man.err'"
check "score server's man page formats cleanly" sh -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$root/share/man/man8/vexalon-scores.8.gz' 2>'$work/man8.err' >/dev/null && test ! -s '$work/man8.err'"

# The desktop entry, the icons and the metainfo, each valid.
desktop=$root/share/applications/vexalon.desktop
metainfo=$root/share/metainfo/io.github.vexalon.Vexalon.metainfo.xml
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry is in the arcade games" grep -qx 'Categories=Game;ArcadeGame;' "$desktop"
check "metainfo is valid" appstreamcli validate --no-net "$metainfo"
for size in 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x$size/apps/vexalon.png
    check "icon $size: a ${size}x$size RGBA PNG" \
        sh -c "file '$icon' | grep -q 'PNG image data, $size x $size, 8-bit/color RGBA'"
    check "icon $size: decodes to $size x $size" \
        test "$(identify -format '%w %h' "$icon" 2>/dev/null)" = "$size $size"
done

# Replay files: the type by name and by content, in the staged install's MIME
# database, as the desktop's own lookup (gio, GNOME) and xdg-utils' generic one
# (File::MimeInfo) see it; the hidden entry that opens one.
replay_desktop=$root/share/applications/vexalon-replay.desktop
check "replay entry is valid" desktop-file-validate "$replay_desktop"
check "replay entry watches the file" grep -qx 'Exec=vexalon --replay %f' "$replay_desktop"
check "replay entry takes the replay type" grep -qx 'MimeType=application/x-vexalon-replay;' "$replay_desktop"
check "replay entry kept out of the menu" grep -qx 'NoDisplay=true' "$replay_desktop"
xdg=$work/xdg
mkdir -p "$xdg/share" "$xdg/home" "$xdg/config"
cp -R "$root/share/mime" "$root/share/applications" "$xdg/share/"
XDG_DATA_DIRS=$xdg/share update-mime-database "$xdg/share/mime" >"$work/mime.log" 2>&1
check "MIME database built without complaint ($(cat "$work/mime.log"))" test ! -s "$work/mime.log"
update-desktop-database "$xdg/share/applications" >"$work/desktop-db.log" 2>&1
check "desktop database built without complaint ($(cat "$work/desktop-db.log"))" test ! -s "$work/desktop-db.log"
golden=$(dirname "$0")/../replay/golden
mkdir -p "$work/files"
cp "$golden/short.vxr" "$work/files/game.vxr"
cp "$golden/short.vxr" "$work/files/downloaded_game"
printf 'not a replay\n' >"$work/files/notes.txt"
# query_type <desktop> <data dirs> <file>: the type xdg-mime gives the file.
query_type() {
    env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
        XDG_CURRENT_DESKTOP="$1" XDG_DATA_DIRS="$2" XDG_DATA_HOME="$xdg/home" \
        XDG_CONFIG_HOME="$xdg/config" xdg-mime query filetype "$3" 2>/dev/null
}
while read -r desktop file expected; do
    [ "$desktop" = generic ] && desktop=
    got=$(query_type "$desktop" "$xdg/share:/usr/share" "$work/files/$file")
    check "${desktop:-generic} lookup: $file is $expected ($got)" test "$got" = "$expected"
done <<ROWS
generic game.vxr application/x-vexalon-replay
generic downloaded_game application/x-vexalon-replay
generic notes.txt text/plain
GNOME game.vxr application/x-vexalon-replay
GNOME downloaded_game application/x-vexalon-replay
GNOME notes.txt text/plain
ROWS
got=$(query_type "" /usr/share "$work/files/downloaded_game")
check "without the installed type the content is unknown ($got)" test "$got" != application/x-vexalon-replay
got=$(env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION -u XDG_CURRENT_DESKTOP \
    XDG_DATA_DIRS="$xdg/share" XDG_DATA_HOME="$xdg/home" XDG_CONFIG_HOME="$xdg/config" \
    xdg-mime query default application/x-vexalon-replay 2>/dev/null)
check "replays open with the replay entry ($got)" test "$got" = vexalon-replay.desktop

sums() { (cd "$root" && find . -type f -exec md5sum {} + | sort -k2) ; (cd "$root" && find . | sort); }
sums >"$work/before.sums"

# --- running the launcher ----------------------------------------------------
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset SDL12COMPAT_SYNC_TO_VBLANK VEXALON_SCALE SDL12COMPAT_USE_GAME_CONTROLLERS

# start_player <name> <xdg data home>: starts the installed launcher with a
# scratch HOME. stop_player <name> waits until the game has loaded its menu
# script (its load log appears), then asks it to end with one SIGTERM: it
# ends the splash screens that follow the load, and then the game, which
# must end with 0 within 15 seconds.
start_player() {
    mkdir -p "$work/home"
    HOME=$work/home XDG_DATA_HOME=$2 "$root/bin/vexalon" >"$work/$1.out" 2>"$work/$1.err" &
    echo $! >"$work/$1.pid"
    echo "$2" >"$work/$1.xdg"
}
stop_player() {
    pid=$(cat "$work/$1.pid")
    log=$(cat "$work/$1.xdg")/vexalon/LOGs/load-gui/main.gui.log
    tries=0
    while [ ! -s "$log" ] && [ $tries -lt 200 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    check "$1: load log written" test -s "$log"
    kill -TERM "$pid" 2>/dev/null
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 150 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -KILL "$pid" 2>/dev/null && fail "$1: the game did not end on SIGTERM"
    wait "$pid"
    status=$?
    [ $status -eq 0 ] || { fail "$1: game ended with $status"; cat "$work/$1.err" >&2; }
}

player1=$work/player1
player2=$work/player2
# Two players at once: each gets a folder and a table of their own.
start_player one "$player1"
start_player two "$player2"
stop_player one
stop_player two
dir1=$player1/vexalon
check "per-user folder made" test -d "$dir1"
check "datalist reached through a link" test -L "$dir1/datalist"
check "gui reached through a link" test -L "$dir1/gui"
check "LOGs is the player's own" test -d "$dir1/LOGs" -a ! -L "$dir1/LOGs"
check "link points into the installed data" \
    test "$(readlink "$dir1/datalist")" = "$root/bin/../share/vexalon/datalist" -o \
    "$(readlink -f "$dir1/datalist")" = "$(readlink -f "$root/share/vexalon/datalist")"
check "no scores link into the installed data" test ! -L "$dir1/scores"

# The player's scores (the game writes them after a game): a known table, kept across a data upgrade.
printf 'player one scores' >"$dir1/scores"
cp "$dir1/scores" "$work/scores.kept"

check "second player has a separate folder" test -d "$player2/vexalon/LOGs/load-gui"
if [ -f "$player2/vexalon/scores" ] && cmp -s "$player2/vexalon/scores" "$work/scores.kept"; then
    fail "second player sees the first player's scores"
fi

sums >"$work/after.sums"
check "nothing under the prefix changed at run time" cmp -s "$work/before.sums" "$work/after.sums"

# An upgrade: a changed data file, a new entry and a dropped one.
printf 'upgraded\n' >>"$root/share/vexalon/english.txt"
printf 'new\n' >"$root/share/vexalon/added.txt"
mv "$root/share/vexalon/arrow.bmp" "$work/arrow.bmp"
printf 'stale\n' >"$root/share/vexalon/dropped.txt"
rm "$dir1/LOGs/load-gui/main.gui.log"
start_player one "$player1"
stop_player one
check "the player's scores kept across the upgrade" cmp -s "$dir1/scores" "$work/scores.kept"
check "upgraded file seen" sh -c "tail -n 1 '$dir1/english.txt' | grep -qx upgraded"
check "new entry linked" test -L "$dir1/added.txt"
check "linked before it was dropped" test -L "$dir1/dropped.txt"
check "no link to the missing arrow.bmp" test ! -L "$dir1/arrow.bmp"
mv "$work/arrow.bmp" "$root/share/vexalon/arrow.bmp"
rm "$root/share/vexalon/added.txt" "$root/share/vexalon/dropped.txt"

# The launcher passes SDL12COMPAT_SYNC_TO_VBLANK=0 on, unless the player set it,
# and keeps the program's exit status: a stand-in program shows both.
fake=$work/fake
mkdir -p "$fake"
cp -a "$root/bin" "$fake/bin"
mkdir -p "$fake/libexec/vexalon" "$fake/share"
ln -s "$root/share/vexalon" "$fake/share/vexalon"
cat >"$fake/libexec/vexalon/vexalon" <<'FAKE'
#!/bin/sh
printf '%s|%s|%s\n' "$SDL12COMPAT_SYNC_TO_VBLANK" "$PWD" "$*"
printf '%s|%s\n' "$VEXALON_SCALE" "$SDL12COMPAT_USE_GAME_CONTROLLERS" >"$PWD/.launcher-settings"
exit 7
FAKE
chmod +x "$fake/libexec/vexalon/vexalon"
out=$(HOME=$work/home XDG_DATA_HOME=$work/fakeuser "$fake/bin/vexalon" a "b c")
check "launcher keeps the exit status" test $? -eq 7
check "vblank sync off, folder and arguments passed ($out)" \
    test "$out" = "0|$work/fakeuser/vexalon|a b c"
check "window enlarged to fit and game controllers on ($(cat "$work/fakeuser/vexalon/.launcher-settings"))" \
    test "$(cat "$work/fakeuser/vexalon/.launcher-settings")" = "auto|1"
VEXALON_SCALE=2 SDL12COMPAT_USE_GAME_CONTROLLERS=0 HOME=$work/home XDG_DATA_HOME=$work/fakeuser \
    "$fake/bin/vexalon" >/dev/null
check "player's own scale and controller settings kept" \
    test "$(cat "$work/fakeuser/vexalon/.launcher-settings")" = "2|0"
# A window size chosen on the settings screen (the settings file exists)
# is the game's to read: the launcher then asks for no size.
mkdir -p "$work/home/.config/vexalon"
echo "window_size = 3" >"$work/home/.config/vexalon/settings"
env -u XDG_CONFIG_HOME -u VEXALON_SCALE HOME=$work/home XDG_DATA_HOME=$work/fakeuser "$fake/bin/vexalon" >/dev/null
check "no size asked once the settings file exists ($(cat "$work/fakeuser/vexalon/.launcher-settings"))" \
    test "$(cat "$work/fakeuser/vexalon/.launcher-settings")" = "|1"
env -u VEXALON_SCALE XDG_CONFIG_HOME=$work/elsewhere HOME=$work/home XDG_DATA_HOME=$work/fakeuser \
    "$fake/bin/vexalon" >/dev/null
check "XDG_CONFIG_HOME without a settings file: the size fits the desktop" \
    test "$(cat "$work/fakeuser/vexalon/.launcher-settings")" = "auto|1"
rm -r "$work/home/.config/vexalon"
out=$(SDL12COMPAT_SYNC_TO_VBLANK=1 HOME=$work/home XDG_DATA_HOME=$work/fakeuser "$fake/bin/vexalon")
check "player's own vblank setting kept ($out)" test "${out%%|*}" = 1
out=$(HOME=$work/home XDG_DATA_HOME=relative/path "$fake/bin/vexalon")
# The next start after an entry was dropped removes its dangling link.
HOME=$work/home XDG_DATA_HOME=$player1 "$fake/bin/vexalon" >/dev/null
check "dropped entry's link removed" test ! -e "$dir1/dropped.txt" -a ! -L "$dir1/dropped.txt"
check "relative XDG_DATA_HOME falls back to HOME ($out)" \
    test "$out" = "0|$work/home/.local/share/vexalon|"

# --- written entries stay the player's ---------------------------------------
# An older install that shipped what a game wrote in the build folder, and a
# player whose older launcher linked those entries into it: the launcher
# links none of them and replaces those links with the player's own folder
# and files; the install's copies stay as they were. A link the player made
# to a folder of their own elsewhere stays.
old_data=$root/share/vexalon
mkdir -p "$old_data/replays"
printf 'the packager game\n' >"$old_data/replays/last.vxr"
printf 'packager scores\n' >"$old_data/scores"
printf 'packager shortcut\n' >"$old_data/The Best Players.url"
printf 'half written\n' >"$old_data/scores.Ab12Cd"
old_player=$work/oldplayer/vexalon
mkdir -p "$old_player"
ln -s "$old_data/replays" "$old_player/replays"
ln -s "$old_data/scores" "$old_player/scores"
HOME=$work/home XDG_DATA_HOME=$work/oldplayer "$fake/bin/vexalon" >/dev/null
check "old replays link replaced by a real folder" test -d "$old_player/replays" -a ! -L "$old_player/replays"
for name in scores "The Best Players.url" scores.Ab12Cd LOGs; do
    check "written entry $name not linked" test ! -L "$old_player/$name"
done
check "datalist still linked beside the written entries" test -L "$old_player/datalist"
check "the install's old replay untouched" grep -qx 'the packager game' "$old_data/replays/last.vxr"
own_player=$work/ownplayer/vexalon
mkdir -p "$own_player" "$work/own-replays"
ln -s "$work/own-replays" "$own_player/replays"
HOME=$work/home XDG_DATA_HOME=$work/ownplayer "$fake/bin/vexalon" >/dev/null
check "the player's own replays link kept" \
    test "$(readlink "$own_player/replays")" = "$work/own-replays"
rm -rf "$old_data/replays" "$old_data/scores" "$old_data/The Best Players.url" "$old_data/scores.Ab12Cd"

# --- file arguments ---------------------------------------------------------
# The launcher changes into the player's folder: a replay named relative to
# where the player stands is made absolute first; one that is only in the
# player's folder is taken there; an absolute one and other arguments pass
# as they are. Rows: arguments (| between them), what the program gets.
args_player=$work/argsplayer/vexalon
here=$work/standing
mkdir -p "$here/sub" "$args_player/replays"
: >"$here/my game.vxr"
: >"$here/sub/x.vxr"
: >"$args_player/replays/last.vxr"
while IFS='|' read -r first second third expected; do
    if [ -n "$third" ]; then
        set -- "$first" "$second" "$third"
    else
        set -- "$first" "$second"
    fi
    out=$(cd "$here" && HOME=$work/home XDG_DATA_HOME=$work/argsplayer "$fake/bin/vexalon" "$@")
    check "arguments $* reach the program as $expected ($out)" test "$out" = "0|$args_player|$expected"
done <<ROWS
--replay|my game.vxr||--replay $here/my game.vxr
--verify|sub/x.vxr||--verify $here/sub/x.vxr
--replay|./sub/../my game.vxr||--replay $here/./sub/../my game.vxr
--replay|/elsewhere/y.vxr||--replay /elsewhere/y.vxr
--verify|replays/last.vxr||--verify replays/last.vxr
--replay|missing.vxr||--replay $here/missing.vxr
--replay|my game.vxr|extra|--replay my game.vxr extra
--other|my game.vxr||--other my game.vxr
ROWS

# --- bad cases: one line on stderr, non-zero status, the program not run -----
# bad_case <description> <expected words> <env assignments...>
bad_case() {
    description=$1
    words=$2
    shift 2
    $runner env -u HOME -u XDG_DATA_HOME "$@" "$launcher" >"$work/bad.out" 2>"$work/bad.err"
    status=$?
    check "$description: non-zero status" test $status -ne 0
    check "$description: nothing run" test ! -s "$work/bad.out"
    check "$description: one line on stderr" test "$(wc -l <"$work/bad.err")" -eq 1
    check "$description: message names the cause ($(cat "$work/bad.err"))" grep -q "$words" "$work/bad.err"
}
launcher=$fake/bin/vexalon
runner=
bad_case "no HOME and no XDG_DATA_HOME" "HOME"
: >"$work/afile"
bad_case "folder cannot be created" "cannot create" XDG_DATA_HOME=$work/afile
mkdir -p "$work/ro/vexalon/LOGs/load-gui"
chmod 555 "$work/ro/vexalon"
if [ "$(id -u)" -ne 0 ]; then
    bad_case "folder cannot be written" "cannot write" XDG_DATA_HOME=$work/ro
elif command -v setpriv >/dev/null; then
    # Root writes anyway: the case runs as the unprivileged user nobody. The
    # checkout may lie in a folder that nobody cannot enter (root's home), so
    # what nobody runs is staged in a folder of its own under /tmp: the
    # launcher, the stand-in program, the data's datalist and the folder it
    # must not be able to write.
    nobody_stage=$(mktemp -d /tmp/vexalon-install-test.XXXXXX)
    chmod 755 "$nobody_stage"
    cp -a "$fake/bin" "$fake/libexec" "$nobody_stage"/
    mkdir -p "$nobody_stage/share/vexalon" "$nobody_stage/ro/vexalon/LOGs/load-gui"
    cp "$root/share/vexalon/datalist" "$nobody_stage/share/vexalon/"
    chmod -R a+rX "$nobody_stage"
    chmod 555 "$nobody_stage/ro/vexalon"
    runner="setpriv --reuid=65534 --regid=65534 --clear-groups"
    if $runner test -x "$nobody_stage/bin/vexalon" -a -r "$nobody_stage/bin/vexalon"; then
        launcher=$nobody_stage/bin/vexalon
        bad_case "folder cannot be written" "cannot write" XDG_DATA_HOME=$nobody_stage/ro
        launcher=$fake/bin/vexalon
    else
        echo "note: user nobody cannot reach $nobody_stage; the unwritable-folder case skipped"
    fi
    runner=
    chmod -R u+w "$nobody_stage"
    rm -rf "$nobody_stage"
else
    echo "note: the unwritable-folder case needs an ordinary user or setpriv; skipped"
fi
chmod 755 "$work/ro/vexalon"
rm "$fake/share/vexalon"
bad_case "installed data missing" "data is missing" HOME=$work/home
rm "$fake/libexec/vexalon/vexalon"
bad_case "program missing" "program is missing" HOME=$work/home

# --- the Debian package -----------------------------------------------------
deb_dir=$work/deb
mkdir -p "$deb_dir"
if (cd "$build" && cpack -G DEB -B "$deb_dir") >"$work/cpack.log" 2>&1; then
    deb=$(ls "$deb_dir"/vexalon_*.deb)
    dpkg-deb -f "$deb" >"$work/control"
    check "deb: package name" grep -qx 'Package: vexalon' "$work/control"
    for library in libsdl1.2debian libsdl-mixer1.2 libnettle8; do
        check "deb: depends on $library" grep -q "^Depends:.*$library" "$work/control"
    done
    dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/deb.files"
    for file in ./usr/bin/vexalon ./usr/libexec/vexalon/vexalon ./usr/share/vexalon/datalist \
        ./usr/share/doc/vexalon/copyright ./usr/share/doc/vexalon/changelog.Debian.gz \
        ./usr/share/man/man6/vexalon.6.gz ./usr/share/applications/vexalon.desktop \
        ./usr/share/icons/hicolor/256x256/apps/vexalon.png ./usr/share/mime/packages/vexalon.xml \
        ./usr/share/applications/vexalon-replay.desktop; do
        check "deb: holds $file" grep -qx "$file" "$work/deb.files"
    done
    # Nothing a game writes, whatever ran in the build's data before.
    dpkg-deb -c "$deb" >"$work/deb.listing"
    if grep -E '/(replays|scores[^/]*|LOGs|\.forged)(/|$)|The Best Players' "$work/deb.listing" >&2; then
        fail "deb: holds what a game writes"
    fi
    # The MIME and desktop caches are brought up to date by the triggers of
    # the packages that own them, which watch the folders the .deb fills.
    for trigger in "shared-mime-info /usr/share/mime/packages" \
        "desktop-file-utils /usr/share/applications"; do
        check "dpkg trigger of ${trigger% *} on ${trigger#* }" \
            grep -q "^interest[-a-z]* ${trigger#* }\$" "/var/lib/dpkg/info/${trigger% *}.triggers"
    done
    check "deb: nothing under /usr/local" sh -c "! grep -q '^./usr/local' '$work/deb.files'"
    lintian "$deb" >"$work/lintian.log" 2>&1
    if grep -q '^E:' "$work/lintian.log"; then
        fail "deb: lintian reports errors"
        grep '^E:' "$work/lintian.log" >&2
    fi
else
    cat "$work/cpack.log" >&2
    fail "cpack could not build the .deb"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install test passed"
