#!/usr/bin/env bash
# The demo's start without a display: it says that no window will appear,
# where the picture of the screen goes and how to stop, and the picture
# shows up there.
set -euo pipefail
src=${CALLORA_SOURCE_DIR:?}
bin=${CALLORA_BIN_DIR:?}
folder=$(mktemp -d)
out=$(mktemp)
cleanup() {
  if [ -n "${pid:-}" ]; then kill -- "-$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$folder" "$out"
}
trap cleanup EXIT
BUILD_DIR=$(dirname "$bin") "$src/scripts/layout-program-folder.sh" "$folder" >/dev/null
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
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
echo "PASS"
