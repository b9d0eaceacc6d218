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
exec "$here/scripts/start-console.sh" "$folder"
