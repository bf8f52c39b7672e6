#!/bin/sh
# Records the carousel's preview clips (content/videos/<game>.y4m) from the web games, played
# by themselves in headless Chromium. Needs chromium and node-ws (tools/install-deps.sh). The
# clips are committed, so a build needs neither.
set -eu
cd "$(dirname "$0")/.."
NODE_PATH=/usr/share/nodejs node tools/record_previews.js
