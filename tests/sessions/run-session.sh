#!/bin/bash
# Runs one session script through minihub and compares its transcript with the expected one.
#   run-session.sh MINIHUB CONTENT_DIR NAME.session [--update]
# --update writes the transcript to NAME.expected instead (tools/regen-sessions.sh does that).
# Each run gets a fresh data folder, a fixed wall clock and seed; a line "# options: ..." in
# the script adds or overrides program options.
set -euo pipefail
minihub=$1
content=$2
session=$3
mode=${4:-check}
expected=${session%.session}.expected

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r -a options <<<"$(sed -n 's/^# options: *//p' "$session" | head -n 1)"

status=0
"$minihub" --content "$content" --data "$work/data" --clock 2024-01-15T10:00:00+02:00 --seed 1 \
  "${options[@]}" --script "$session" >"$work/transcript" 2>&1 </dev/null || status=$?
# A session that ends badly says so in its transcript.
if [ "$status" -ne 0 ]; then echo "[exit status $status]" >>"$work/transcript"; fi

if [ "$mode" = "--update" ]; then
  cp "$work/transcript" "$expected"
  echo "wrote $expected"
  exit 0
fi
if [ ! -f "$expected" ]; then
  cat "$work/transcript"
  echo "no expected transcript $expected: run tools/regen-sessions.sh $(basename "$session" .session)"
  exit 1
fi
if ! diff -u --label "$(basename "$expected")" --label "transcript" "$expected" "$work/transcript"; then
  echo "the transcript differs from $(basename "$expected") (- expected, + this run)."
  echo "If the change is meant, run tools/regen-sessions.sh $(basename "$session" .session)"
  exit 1
fi
