#!/bin/bash
# Fails when a generated file of a content folder differs from what its generator writes now,
# so that a hand edit of one is caught. A generated file names its generator on its first line
# (tools/make_*.sh or .py); the generator, given a folder, writes the same files below it as
# below content/. Everything else in content/ is kept by hand.
#   tools/check-generated.sh [CONTENT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
content=${1:-$root/content}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A ran
status=0
while IFS= read -r -d '' file; do
  generator=$(head -n 1 "$file" | LC_ALL=C grep -ao 'tools/make_[A-Za-z0-9_]*\.\(sh\|py\)' | head -n 1) || true
  [[ -n "$generator" ]] || continue
  if [[ -z "${ran[$generator]:-}" ]]; then
    "$root/$generator" "$work/$generator" >/dev/null
    ran[$generator]=1
  fi
  relative=${file#"$content"/}
  if ! cmp -s "$file" "$work/$generator/$relative"; then
    echo "$relative: differs from what $generator writes (edit the generator and run it, not the file)"
    status=1
  fi
done < <(find "$content" -type f -print0 | sort -z)
exit $status
