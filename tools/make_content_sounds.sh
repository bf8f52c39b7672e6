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

ls -l "$out"
