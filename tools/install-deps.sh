#!/bin/sh
# Installs the Debian 12 packages that minihub builds and tests with, if any is missing.
# (clang builds CI's Release build and the fuzz targets; libclang-rt-14-dev has libFuzzer;
# clang-format checks the formatting.)
set -eu

packages="build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libsndfile1-dev nlohmann-json3-dev libcurl4-openssl-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libgstreamer1.0-dev xvfb xauth
  nodejs node-ws chromium librsvg2-bin
  emscripten tcl xz-utils
  clang libclang-rt-14-dev clang-format"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
# A fresh machine's mirror can drop a connection, and its boot-time upgrades can hold dpkg's
# lock for minutes: each download is retried, the lock waited for, and a failed round tried
# again after a pause.
apt="$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o Acquire::Retries=5 -o DPkg::Lock::Timeout=600"
for round in 1 2 3; do
  if $apt update && $apt install -y --no-install-recommends $missing; then exit 0; fi
  [ "$round" -eq 3 ] && break
  echo "apt-get failed (round $round of 3): trying again in 30 s" >&2
  sleep 30
done
exit 1
