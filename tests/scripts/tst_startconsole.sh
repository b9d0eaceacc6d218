#!/usr/bin/env bash
# The demo's start without a display: it says that no window will appear,
# where the picture of the screen goes and how to stop, and the picture
# shows up there. Stopped as it says, with Ctrl+C, it leaves nothing behind
# in the temporary folder.
set -euo pipefail
src=${CALLORA_SOURCE_DIR:?}
bin=${CALLORA_BIN_DIR:?}
# Everything this test makes lies in one folder of its own; the console's
# temporary folder is a part of it that must be empty once it has stopped.
root=$(mktemp -d)
folder=$root/folder
out=$root/out
tmp=$root/tmp
mkdir "$folder" "$tmp" "$root/runtime"
chmod 700 "$root/runtime"
# True while a process of the console's group still runs.
running() { ps -o stat= -g "$pid" 2>/dev/null | grep -qv '^Z'; }
cleanup() {
  if [ -n "${pid:-}" ]; then kill -KILL -- "-$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
BUILD_DIR=$(dirname "$bin") "$src/scripts/layout-program-folder.sh" "$folder" >/dev/null
# A terminal's Ctrl+C reaches every process of the console's group, so its
# interrupt must not be ignored as it is for a script's background job.
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
  TMPDIR="$tmp" XDG_RUNTIME_DIR="$root/runtime" --default-signal=INT \
  setsid "$src/scripts/start-console.sh" "$folder" >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 60); do
  [ -s "$folder/screen.png" ] && break
  sleep 0.5
done
grep -q "no window appears" "$out" || { echo "FAIL: no word that nothing will appear"; cat "$out"; exit 1; }
grep -qF "$folder/screen.png" "$out" || { echo "FAIL: the picture's place is not named"; cat "$out"; exit 1; }
grep -q "Ctrl+C" "$out" || { echo "FAIL: no word on how to stop"; cat "$out"; exit 1; }
[ -s "$folder/screen.png" ] || { echo "FAIL: no picture written"; cat "$out"; exit 1; }
gm identify "$folder/screen.png" | grep -q "PNG 1024x768" || { echo "FAIL: not a picture of the screen"; exit 1; }

# Ctrl+C, as the start says.
kill -INT -- "-$pid"
for _ in $(seq 1 120); do
  running || break
  sleep 0.25
done
if running; then echo "FAIL: Ctrl+C did not stop the console"; ps -o pid,stat,args -g "$pid"; exit 1; fi
wait "$pid" || true
left=$(ls -A "$tmp")
[ -z "$left" ] || { echo "FAIL: left in the temporary folder: $left"; exit 1; }
echo "PASS"
