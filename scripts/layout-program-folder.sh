#!/usr/bin/env bash
# Lays out a program folder: the demo data (only files the folder does not
# have yet) and, copied fresh, the console and the stand-in engine and viewer
# from the build. The programs are copied, not linked: the console's program
# folder is the folder its own binary lies in.
#   scripts/layout-program-folder.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
folder=$1
mkdir -p "$folder"
# The demo script's node files and the fax pages lie in the program folder itself.
(cd "$here/demo" && find . -type f ! -name CMakeLists.txt ! -name '*.md') | while read -r f; do
  case "$f" in ./script/*|./fax/*) target="$folder/$(basename "$f")" ;; *) target="$folder/${f#./}" ;; esac
  mkdir -p "$(dirname "$target")"
  [ -e "$target" ] || cp "$here/demo/$f" "$target"
done
for p in kalw KALMWENG.EXE KALWENG.EXE VIEWER.EXE; do
  if [ -e "$build/bin/$p" ]; then cp -f "$build/bin/$p" "$folder/$p"; fi
done
