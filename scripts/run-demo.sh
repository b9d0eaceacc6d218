#!/usr/bin/env bash
# Builds everything, lays out a program folder (the console and the stand-in
# engine and viewer beside the demo data) and starts the console on it.
#   scripts/run-demo.sh [FOLDER]   default: build/demo-program
# Data files already in FOLDER are kept; only missing ones are copied in.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
folder=${1:-$build/demo-program}
"$here/scripts/build.sh"
mkdir -p "$folder"
# Demo data (and the demo script's node files) where the folder has none yet.
(cd "$here/demo" && find . -type f ! -name CMakeLists.txt ! -name '*.md') | while read -r f; do
  target="$folder/$(basename "$f")"
  case "$f" in ./script/*|./fax/*) ;; *) target="$folder/${f#./}" ;; esac
  mkdir -p "$(dirname "$target")"
  [ -e "$target" ] || cp "$here/demo/$f" "$target"
done
# The programs are copied, not linked: the console's program folder is the
# folder its own binary lies in.
for p in kalw KALMWENG.EXE KALWENG.EXE VIEWER.EXE; do
  if [ -e "$build/bin/$p" ]; then cp -f "$build/bin/$p" "$folder/$p"; fi
done
echo "Program folder: $folder"
cd "$folder"
run=("$folder/kalw")
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then run=(dbus-run-session -- "${run[@]}"); fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server (xvfb-run)."
  run=(xvfb-run -a "${run[@]}")
fi
exec "${run[@]}"
