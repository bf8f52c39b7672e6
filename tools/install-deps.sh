#!/bin/sh
# Installs the Debian 12 packages that minihub builds and tests with, if any is missing.
set -eu

packages="build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libsndfile1-dev nlohmann-json3-dev libcurl4-openssl-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libgstreamer1.0-dev xvfb xauth
  nodejs node-ws chromium librsvg2-bin
  emscripten tcl xz-utils"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
