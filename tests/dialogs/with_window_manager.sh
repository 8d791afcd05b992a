#!/usr/bin/env bash
# Runs a command on the current X display with a window manager (openbox)
# managing it, and stops the window manager afterwards.
#   with_window_manager.sh COMMAND [ARGS...]
set -euo pipefail
wm=
cleanup() {
  if [ -n "$wm" ] && kill -0 "$wm" 2>/dev/null; then kill "$wm"; wait "$wm" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "with_window_manager: openbox did not start" >&2; exit 1; }
status=0
"$@" || status=$?
exit $status
