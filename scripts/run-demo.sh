#!/usr/bin/env bash
# Builds the console and the stand-ins, lays out a program folder (the
# console and the stand-in engine and viewer beside the demo data) and starts
# the console on it.
#   scripts/run-demo.sh [FOLDER]   default: build/demo-program
# Data files already in FOLDER are kept; only missing ones are copied in.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
folder=${1:-$build/demo-program}
echo "Building the console and the stand-in engine and viewer (the first build takes a few minutes)..."
"$here/scripts/build.sh" kalw engine_standin viewer_standin
"$here/scripts/layout-program-folder.sh" "$folder"
echo "Program folder: $folder"
cd "$folder"
bus=()
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then bus=(dbus-run-session --); fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the console; close its window (or File > Exit) to stop."
  exec "${bus[@]}" "$folder/kalw"
fi
# No display: the console runs on a virtual X server, where nobody can see
# it; a picture of that screen is taken every few seconds instead.
shot="$folder/screen.png"
echo "No display found: the console runs on a virtual X server (Xvfb), so no window appears."
echo "A picture of its screen is written to $shot every 5 seconds."
echo "Press Ctrl+C to stop. For a window you can use, run this on a desktop (or with ssh -X)."
exec xvfb-run -a -s "-screen 0 1024x768x24" "${bus[@]}" bash -c '
  "$1" & console=$!
  trap "kill $console 2>/dev/null; exit 0" INT TERM
  while kill -0 "$console" 2>/dev/null; do
    sleep 5
    if xwd -root -silent | gm convert xwd:- "$2.new.png" 2>/dev/null; then
      mv -f "$2.new.png" "$2"
    fi
  done' run-demo "$folder/kalw" "$shot"
