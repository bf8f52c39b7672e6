#!/bin/bash
# minihub check on a content folder: the shipped one has no errors; the broken fixture
# (tests/content/broken, one of each kind of error) prints exactly broken.expected and fails.
#   tests/content/check_test.sh MINIHUB CONTENT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
minihub=$1 content=$2
"$minihub" check "$content" || { echo "minihub check $content failed" >&2; exit 1; }
cd "$here/../.." || exit 1
actual=$("$minihub" check tests/content/broken)
status=$?
[[ $status -eq 1 ]] || { echo "minihub check on the broken fixture exited $status, not 1" >&2; exit 1; }
diff -u "$here/broken.expected" <(printf '%s\n' "$actual") || exit 1
