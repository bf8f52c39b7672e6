#!/bin/sh
# Makes the short sound effects of content/Resources/Sounds with sox. The files are committed
# (CI has no sox); run this again only to change them. Mono, 8 kHz, so they stay tiny and their
# lengths are exact numbers of samples.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/content/Resources/Sounds"
mkdir -p "$out"
rate=8000

# name  format  seconds  sox effect
make() {
  name=$1 format=$2 seconds=$3
  shift 3
  bits="-b 16"
  [ "$format" = ogg ] && bits=""  # Vorbis has no sample size
  sox -n -r $rate -c 1 $bits "$out/$name.$format" synth "$seconds" "$@" gain -6 fade 0.01 "$seconds" 0.02
}

make deny        wav  0.25 square 180
make success     ogg  0.5  sine 660:990
make add_reward  flac 0.4  pluck 880
make spent_money wav  0.3  sine 520:260
make open_window ogg  0.2  triangle 440:880
make slime_loop  flac 1.0  brownnoise tremolo 6 80

# A tune: notes played one after another into one file.
#   tune NAME FORMAT VOICE "SECONDS:FREQUENCY ..." (a frequency of 0 is a rest)
tune() {
  name=$1 format=$2 voice=$3 notes=$4
  tmp=$(mktemp -d)
  i=0
  for note in $notes; do
    seconds=${note%%:*} frequency=${note#*:}
    file="$tmp/$(printf %03d $i).wav"
    if [ "$frequency" = 0 ]; then
      sox -n -r $rate -c 1 -b 16 "$file" trim 0 "$seconds"
    else
      sox -n -r $rate -c 1 -b 16 "$file" synth "$seconds" $voice "$frequency" gain -9 fade 0.005 "$seconds" 0.04
    fi
    i=$((i + 1))
  done
  bits="-b 16"
  [ "$format" = ogg ] && bits=""
  sox "$tmp"/*.wav -r $rate -c 1 $bits "$out/$name.$format"
  rm -r "$tmp"
}

# A celebration: a rising major arpeggio with a held top note.
tune celebrate ogg pluck "0.09:523 0.09:659 0.09:784 0.45:1047"
# A coin landing in the balance: two quick bright tones.
tune coin wav square "0.05:988 0.12:1319"
# The menu's music: a calm eight-bar loop, exactly 8 s (the loop point is a bar line).
tune menu_music ogg triangle "0.5:392 0.5:523 0.5:659 0.5:523 0.5:440 0.5:523 0.5:659 0.5:0 \
  0.5:349 0.5:440 0.5:523 0.5:440 0.5:392 0.5:494 0.5:587 0.5:0"

ls -l "$out"
