#!/usr/bin/env bash
# Runs a command against an X server of its own: Xvfb picks a free display
# itself (-displayfd), so test programs run side by side without racing for
# a display number.
#
# With --openbox first, the openbox window manager runs on it as well, with
# a configuration of its own (a copy of the system's, in
# $CALLORA_OPENBOX_RC, which a test may change and have read again with
# `openbox --reconfigure`); the command starts once openbox manages windows.
set -euo pipefail
wm=0
if [ "${1:-}" = --openbox ]; then
  wm=1
  shift
fi
state=$(mktemp -d)
mkfifo "$state/display" "$state/ready"
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$state/display" 2>/dev/null &
xvfb=$!
openbox=
cleanup() {
  if [ -n "$openbox" ]; then
    kill "$openbox" 2>/dev/null || true
    wait "$openbox" 2>/dev/null || true
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
read -r -t 20 display <"$state/display"
export DISPLAY=":$display"
if [ "$wm" = 1 ]; then
  export CALLORA_OPENBOX_RC="$state/rc.xml"
  cp /etc/xdg/openbox/rc.xml "$CALLORA_OPENBOX_RC"
  # openbox runs its start-up command once it has taken the screen over.
  openbox --config-file "$CALLORA_OPENBOX_RC" \
    --startup "sh -c 'echo up >$state/ready'" >/dev/null 2>&1 &
  openbox=$!
  read -r -t 30 _ <"$state/ready"
fi
"$@"
