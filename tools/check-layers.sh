#!/bin/bash
# Checks that no file of src/platform includes a layer its library does not link: the include
# graph stays the link graph (DESIGN.md, section 1). The build writes the graph
# (build/platform_layers.txt: "<library> <folder> <linked libraries...>" per line); tests may
# include anything, as they link minihub_testing.
#   tools/check-layers.sh build/platform_layers.txt
# Prints file:line and the include for each one found; exits 1 if there is any.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 LAYERS_FILE" >&2; exit 2; }
layers=$1
cd "$(dirname "$0")/.."
exec python3 - "$layers" <<'PY'
import os, re, sys

libs = {}  # library -> (folder, linked libraries)
for line in open(sys.argv[1]):
    words = line.split()
    if words:
        libs[words[0]] = (words[1], [w for w in words[2:] if w.startswith("minihub_")])
folders = {folder: lib for lib, (folder, _) in libs.items()}

def reach(lib, seen):
    for dep in libs.get(lib, ("", []))[1]:
        if dep not in seen:
            seen.add(dep)
            reach(dep, seen)
    return seen

def library_of(path):  # the deepest library folder holding path ("platform/web/gtk/x.h")
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return folders.get(best)

found = False
for folder, lib in sorted(folders.items()):
    allowed = reach(lib, {lib})
    for name in sorted(os.listdir(os.path.join("src", folder))):
        path = os.path.join(folder, name)
        if not name.endswith((".h", ".cpp")) or name.endswith("_test.cpp"):
            continue
        for number, text in enumerate(open(os.path.join("src", path)), 1):
            m = re.match(r'\s*#\s*include\s+"(platform/[^"]+)"', text)
            if not m:
                continue
            target = library_of(m.group(1))
            if target is not None and target not in allowed:
                print(f"src/{path}:{number}: includes {m.group(1)} of {target}, "
                      f"which {lib} does not link")
                found = True
sys.exit(1 if found else 0)
PY
