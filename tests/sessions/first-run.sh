#!/bin/bash
# minihub on a machine that has never run it: no data folder, no script, standard input not a
# terminal. It plays the shipped session on the menu, exits 0 and leaves its store in the default
# place.
#   first-run.sh MINIHUB CONTENT_DIR
set -euo pipefail
minihub=$1
content=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

status=0
env -u XDG_DATA_HOME HOME="$home" "$minihub" --content "$content" </dev/null >"$home/transcript" 2>&1 ||
  status=$?
cat "$home/transcript"
if [ "$status" -ne 0 ]; then
  echo "minihub exited with status $status"
  exit 1
fi
if grep -q '^\[error\]' "$home/transcript"; then
  echo "the shipped session logged errors"
  exit 1
fi
# It walked the app's roads: a video unlock, a game and back, a coin and an in-app purchase.
for line in '^\[event\] AD_Open$' '^\[event\] Play_GameItem1$' '^\[event\] Coin_Games$' \
  '^\[event\] INAPP_money50000$' '^\[event\] Free_Chest$'; do
  if ! grep -q "$line" "$home/transcript"; then
    echo "the shipped session did not log $line"
    exit 1
  fi
done
if [ ! -f "$home/.local/share/minihub/store.db" ]; then
  echo "no store file under ~/.local/share/minihub/"
  exit 1
fi
