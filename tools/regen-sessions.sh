#!/bin/bash
# Rewrites the expected transcripts of session tests after a deliberate change:
#   tools/regen-sessions.sh            every tests/sessions/*.session
#   tools/regen-sessions.sh demo ads   only these
# Builds minihub first (in $MINIHUB_BUILD, default build/). Review the result with git diff.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MINIHUB_BUILD:-build}
if [ ! -f "$build/build.ninja" ]; then cmake -S . -B "$build" -G Ninja >/dev/null; fi
cmake --build "$build" --target minihub >/dev/null

if [ $# -eq 0 ]; then
  sessions=(tests/sessions/*.session)
else
  sessions=()
  for name in "$@"; do sessions+=("tests/sessions/${name%.session}.session"); done
fi
for session in "${sessions[@]}"; do
  if [ ! -f "$session" ]; then
    echo "no such session: $session" >&2
    exit 1
  fi
  bash tests/sessions/run-session.sh "$build/src/app/minihub" "$PWD/content" "$session" --update
done
