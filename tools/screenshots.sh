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
for program in vexalon vexalon-gui-preview tests/e2e/screen_pixels tests/e2e/bomb_on_bite; do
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

# The game is driven with the end-to-end tests' helpers: their own X display,
# a scratch copy of the data, pixel probes with the build's screen_pixels.
E2E_TOOLS=$build/tests/e2e
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/e2e_lib.sh"
work=$(mktemp -d)
cleanup() {
    e2e_cleanup
    rm -rf "$work"
}
trap cleanup EXIT

# A high-score table to show, one that a game of two kills (40 points) beats:
# ten rows of a 20-byte name and a 32-bit score.
prepare() {
    e2e_write_scores scores Marta 38 Ondrej 34 Petra 30 Lukas 26 Jana 22 Tomas 18 Eva 14 \
        Karel 10 Zuzana 6 Honza 2
}
E2E_PREPARE=prepare
export VEXALON_SCORE_URL="https://scores.example.org" VEXALON_SCORE_SECRET="0123456789"
e2e_start "$build/vexalon" "$build/data" "$work/game"

shoot() {
    sleep "${2:-0.8}"
    import -window root "$out/$1.png"
    echo "screenshots: $out/$1.png"
}

shoot splash_engine 1.5
e2e_press space
shoot splash_studio
e2e_press space
e2e_wait_for 10 e2e_menu_widgets || e2e_fail "no main menu"
xdotool mousemove 470 250
shoot main_menu
e2e_click 320 356            # Authors
xdotool mousemove 560 300
shoot authors
e2e_click 320 465            # Back
e2e_note_menu
e2e_click 320 432            # Settings
xdotool mousemove 600 450
shoot settings
e2e_click 320 453            # Back
e2e_note_menu

# A game played like the end-to-end test plays it: the spray swept round the
# player until a chaser bites, a bomb on it, a spray cloud up and to the left
# for the picture, a second bomb, and then the player is overrun.
# The first game of the run shows the controls until the first press; P
# pauses it for a picture of the pause, P goes on; the last frame shows the
# game-over words during the hold after the last of the health.
e2e_play
shoot controls 0.6
e2e_sweep_then_bomb
xdotool mousemove 200 170 mousedown 1
shoot game 1.2
xdotool mouseup 1
e2e_press p
shoot paused 0.6
e2e_press p
xdotool mousemove 600 450
e2e_bomb_when_below 40
game_over_words() { [ "$(e2e_count 260 140 120 18 "$E2E_RED")" -gt 20 ]; }
e2e_wait_for 60 game_over_words || e2e_fail "no game-over words"
shoot game_over 0.3
e2e_wait_game_over
name_entry() { ! e2e_menu_widgets && [ "$(e2e_red_rows)" = 0 ]; }
e2e_wait_for 5 name_entry || e2e_fail "no name entry at row 0"
xdotool type --delay 80 "Nadia"
shoot name_entry 0.6
xdotool key Return
prompt() { [ "$(e2e_count 250 300 170 "$E2E_ROW_HEIGHT" "$E2E_WHITE")" -gt 40 ]; }
e2e_wait_for 5 prompt || e2e_fail "no e-mail prompt"
xdotool type --delay 50 "nadia@example.org"
shoot email_prompt 0.6
xdotool key Return
e2e_wait_for 5 e2e_menu_widgets || e2e_fail "no main menu after the e-mail"
e2e_quit
game_dir=$E2E_DIR
e2e_cleanup                  # the game's X display; the preview gets its own

# The script preview on the widget demonstration, in place of the game: a box
# ticked and a list line chosen, the pointer resting on the picture.
E2E_PREPARE=""
E2E_WINDOW_NAME="^Vexalon GUI preview"
e2e_start "$build/vexalon-gui-preview" "$build/data" "$work/preview" gui/widgets.gui
sleep 0.5
e2e_click 358 306            # the "Sound" check box
e2e_click 150 295            # the line "Culture flask"
xdotool mousemove 470 200
shoot gui_widgets
kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 10
echo "screenshots: the preview's calls:"
sed 's/^/  /' "$E2E_DIR/stdout.txt"

echo "screenshots: log of the menu script:"
sed 's/^/  /' "$game_dir/LOGs/load-gui/main.gui.log" || true
if [ -s "$game_dir/stderr.txt" ]; then
    echo "screenshots: the game's standard error:"
    sed 's/^/  /' "$game_dir/stderr.txt"
fi
