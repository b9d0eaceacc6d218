#!/usr/bin/env bash
# Starts the console of a laid-out program folder (scripts/run-demo.sh
# builds and lays it out first). On a desktop its window opens; without a
# display it runs on a virtual X server and a picture of that screen is
# written into the folder every few seconds.
#   scripts/start-console.sh FOLDER
set -euo pipefail
folder=$(cd "$1" && pwd)
cd "$folder"
bus=()
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then bus=(dbus-run-session --); fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the console; close its window (or press its Exit button) to stop."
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
