#!/usr/bin/env bash
# Takes docs/main-window.png: the console on the demo program folder under a
# virtual X server, with the stand-in engine running (so the line buttons
# show) and the pointer resting on a toolbar button (so its tip shows).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$here/scripts/build.sh" kalw engine_standin viewer_standin
"$here/scripts/layout-program-folder.sh" "$folder"
cat > "$folder/shot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")"
./KALMWENG.EXE & engine=$!
sleep 1.5
./kalw & console=$!
sleep 2
window=$(xdotool search --name '^Callora$' | head -1)
xdotool windowmove "$window" 0 0
sleep 0.5
xdotool mousemove 225 45; sleep 0.3; xdotool mousemove 228 47
sleep 2.2
xwd -id "$window" -silent | gm convert xwd:- "$OUT"
kill "$console" "$engine"
INNER
chmod +x "$folder/shot.sh"
mkdir -p "$here/docs"
OUT="$here/docs/main-window.png" xvfb-run -a -s "-screen 0 800x600x24" dbus-run-session -- "$folder/shot.sh"
echo "Written: $here/docs/main-window.png"
