#!/bin/bash
# Takes the screenshots in docs/ from the real game: starts a virtual X
# display, runs the game on a copy of the built data directory (with a filled
# high-score table), clicks and types through the screens with xdotool and
# captures each with ImageMagick's import; then the same for the GUI script
# preview on the widget demonstration script. It builds nothing itself.
#
#   tools/screenshots.sh <build directory> [output directory, default docs]
set -euo pipefail

build=$(cd "${1:?usage: tools/screenshots.sh <build directory> [output directory]}" && pwd)
out=${2:-$(cd "$(dirname "$0")/.." && pwd)/docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in Xvfb xdotool import perl; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (tools/setup.sh)" >&2; exit 1; }
done
for program in vexalon vexalon-gui-preview; do
    [ -x "$build/$program" ] || { echo "screenshots: $build/$program is not built" >&2; exit 1; }
done
[ -f "$build/data/datalist" ] || { echo "screenshots: $build/data is not forged" >&2; exit 1; }

# Previews of the sprite sheets and the font, enlarged without smoothing;
# the colour key shows as the agar colour, as the sprites appear in play.
previews="$out/previews"
mkdir -p "$previews"
agar='rgb(92,64,26)'
sheet() {  # sheet <file> <name> <scale> [pieces]
    local pieces=${4:-1} width
    width=$(identify -format '%w' "$build/data/$1")
    convert "$build/data/$1" -fill "$agar" -opaque 'rgb(255,0,255)' \
        -crop "$(( (width + pieces - 1) / pieces ))x0" +repage -background "$agar" -append \
        -filter point -resize "$3%" "$previews/$2.png"
}
sheet gfx/player.bmp player 300 4
sheet gfx/chaser_green.bmp chaser_green 400
sheet gfx/chaser_violet.bmp chaser_violet 400
sheet gfx/crosser.bmp crosser 300
sheet gfx/blast.bmp blast 300
sheet gfx/bonus.bmp bonus 600
sheet gfx/bomb_icon.bmp bomb_icon 600
sheet gfx/shot.bmp shot 1000
sheet gfx/bite.bmp bite 800
sheet gfx/cursor.bmp cursor 400
convert "$build/data/arrow.bmp" -filter point -resize 800% "$previews/arrow.png"
width=$(identify -format '%w' "$build/data/gfx/font.bmp")
convert "$build/data/gfx/font.bmp" -crop "$(( (width + 3) / 4 ))x0" +repage -background black \
    -append -filter point -resize 300% "$previews/font.png"
echo "screenshots: previews in $previews"

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$build/data" "$work/data"
# A high-score table to show: ten rows of a 20-byte name and a 32-bit score.
perl -e '
    my @rows = (["Marta", 4120], ["Ondrej", 3380], ["Petra", 2975], ["Lukas", 2210],
                ["Jana", 1840], ["Tomas", 1365], ["Eva", 990], ["Karel", 640],
                ["Zuzana", 310], ["Honza", 120]);
    print pack("Z20 l<", @$_) for @rows;' > "$work/data/scores"

# A display of its own: several people (or test runs) on one machine must not
# draw into each other's X server or lose it when the other one ends.
display=""
for n in $(seq 100 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "screenshots: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done

(cd "$work/data" && SDL_AUDIODRIVER=dummy exec "$build/vexalon" >"$work/stdout" 2>"$work/stderr") &
game_pid=$!

# find_window <title> <stderr file>: sets $window to the window with that
# title, or shows the program's standard error and stops. A busy machine may
# take a while to start a program, so it waits up to 30 seconds.
find_window() {
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && return
        sleep 0.1
    done
    echo "screenshots: the window \"$1\" did not open" >&2
    cat "$2" >&2
    exit 1
}
find_window "Vexalon by Dorvanek" "$work/stderr"

shoot() {
    sleep "${2:-0.8}"
    import -window root "$out/$1.png"
    echo "screenshots: $out/$1.png"
}
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.2
    xdotool click 1
}

shoot splash_engine 1.5
xdotool key space
shoot splash_studio
xdotool key space
xdotool mousemove --window "$window" 470 250
shoot main_menu
click 320 356            # Authors
xdotool mousemove --window "$window" 560 300
shoot authors
click 320 465            # Back
sleep 0.5
click 320 318            # Play
# Walk right and spray at a point up and to the left for a few seconds.
xdotool mousemove --window "$window" 200 160
xdotool keydown d
xdotool mousedown 1
sleep 1.2
xdotool keyup d
xdotool mousemove --window "$window" 420 360
sleep 2.5
shoot game 0.1
xdotool mouseup 1
xdotool key Escape
sleep 0.5

# The script preview on the widget demonstration, in place of the game: a box
# ticked and a list line chosen, the pointer resting on the picture.
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
(cd "$work/data" && SDL_AUDIODRIVER=dummy exec "$build/vexalon-gui-preview" gui/widgets.gui \
    >"$work/preview-stdout" 2>"$work/preview-stderr") &
game_pid=$!
find_window "Vexalon GUI preview" "$work/preview-stderr"
sleep 0.5
click 358 306            # the "Sound" check box
click 150 295            # the line "Culture flask"
xdotool mousemove --window "$window" 470 200
shoot gui_widgets
echo "screenshots: the preview's calls:"
sed 's/^/  /' "$work/preview-stdout"

echo "screenshots: log of the menu script:"
sed 's/^/  /' "$work/data/LOGs/load-gui/main.gui.log" || true
if [ -s "$work/stderr" ]; then
    echo "screenshots: the game's standard error:"
    sed 's/^/  /' "$work/stderr"
fi
