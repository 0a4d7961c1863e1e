#!/bin/bash
# Draws the spectrogram of each piece of the forged music into docs/ and
# prints its length and loudness for the README (sox):
#   tools/music_pictures.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-build}/data

# One line: the length, and the loudness and peak over all channels.
levels() {
    sox "$2" -n stats 2>&1 | awk -v name="$1" '/^Length s/ {length_s = $3}
        /^RMS lev dB/ {rms = $4} /^Pk lev dB/ {peak = $4}
        END {printf "%s: %s s, RMS %s dB, peak %s dB\n", name, length_s, rms, peak}'
}
for piece in menu game; do
    file=$data/music/$piece.ogg
    [ -f "$file" ] || { echo "music_pictures: $file is missing (build first)" >&2; exit 1; }
    title=$(case $piece in menu) echo "Agar Drift (menus)";; game) echo "Culture Rush (game)";; esac)
    sox "$file" -n remix - spectrogram -x 1000 -y 257 -z 80 -t "$title" -c "Vexalon" \
        -o "docs/music_$piece.png"
    levels "$piece" "$file"
done
levels spray "$data/sfx/spray.wav"

