#!/usr/bin/env bash
# Configures and builds both programs, the stand-ins and the tests; with
# target names, only those (and what they need).
#   scripts/build.sh [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Sources are found by globbing, and moc's stamp does not notice a file that
# was added beside older ones: let moc look again (it redoes only what
# changed).
if [ -d "$build" ]; then find "$build" -path '*_autogen/timestamp' -delete; fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
