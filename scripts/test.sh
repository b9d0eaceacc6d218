#!/usr/bin/env bash
# Builds everything and runs every test, inside a private session bus and
# with widgets off screen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
exec dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
