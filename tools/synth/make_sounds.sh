#!/usr/bin/env bash
# Renders the game's sounds into content/sounds.
#
#   tools/synth/make_sounds.sh [BUILD_DIR]
#
# Builds rubout_synth on its own (Release: the Debug build takes minutes),
# renders every sound, encodes the two music tracks to Ogg Vorbis and copies
# the effects as WAV. Needs oggenc (Debian: vorbis-tools) and, for the closing
# checks, sox. The game itself only needs the committed files.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-/tmp/rubout_synth_build}
out="$root/content/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in oggenc oggdec sox; do
    command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install vorbis-tools sox)" >&2; exit 1; }
done

cmake -S "$root/tools/synth" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target rubout_synth >/dev/null
"$build/rubout_synth" "$work"

mkdir -p "$out"
for music in music_main music_holiday; do
    # A fixed stream serial keeps the file identical from one render to the next.
    oggenc --quiet -q 3 --serial 2113 -o "$out/$music.ogg" "$work/$music.wav"
done
for effect in sfx_win sfx_win_holiday sfx_button; do
    cp "$work/$effect.wav" "$out/$effect.wav"
done

# What a listener would notice: length, peaks after encoding, and whether
# the decoded loop still meets itself without a jump.
echo
printf '%-22s %9s %9s %9s %9s\n' file seconds "peak dB" "rms dB" bytes
for file in "$out"/music_main.ogg "$out"/music_holiday.ogg "$out"/sfx_*.wav; do
    stats=$(sox "$file" -n stats 2>&1)
    printf '%-22s %9s %9s %9s %9s\n' "$(basename "$file")" \
        "$(soxi -D "$file")" \
        "$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")" \
        "$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")" \
        "$(stat -c %s "$file")"
done
for music in music_main music_holiday; do
    oggdec --quiet -o "$work/$music.decoded.wav" "$out/$music.ogg"
    first=$(sox "$work/$music.decoded.wav" -t dat - trim 0s 1s | awk '!/^;/ {print $2; exit}')
    last=$(sox "$work/$music.decoded.wav" -t dat - reverse trim 0s 1s | awk '!/^;/ {print $2; exit}')
    echo "$music.ogg loop seam (left): last $last -> first $first"
done
