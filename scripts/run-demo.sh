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
"$here/scripts/layout-program-folder.sh" "$folder"
echo "Program folder: $folder"
cd "$folder"
run=("$folder/kalw")
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then run=(dbus-run-session -- "${run[@]}"); fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server (xvfb-run)."
  run=(xvfb-run -a "${run[@]}")
fi
exec "${run[@]}"
