#!/bin/sh
# Installs every Debian package that building, playing, testing, fuzzing and
# the end-to-end tests need. Safe to run again: it only asks apt-get for what
# is missing, so a machine that has everything is left alone.
set -e

PACKAGES="
build-essential cmake pkg-config
libsdl1.2-dev libsdl-mixer1.2-dev libsdl1.2-compat libvorbis-dev sox
libfreetype-dev libpng-dev fonts-dejavu-core
nettle-dev
libmicrohttpd-dev nginx libcpp-httplib-dev libsqlite3-dev sqlite3 libpqxx-dev postgresql chromium curl jq
emscripten nodejs python3
googletest libgtest-dev libbenchmark-dev
clang clang-format libclang-rt-14-dev valgrind jq
xvfb xdotool x11-utils x11-xkb-utils libx11-dev libxtst-dev imagemagick stress-ng
desktop-file-utils appstream dpkg-dev lintian fakeroot
shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin
"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
    echo "setup: installing$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
