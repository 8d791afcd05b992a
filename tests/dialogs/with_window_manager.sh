#!/usr/bin/env bash
# Runs a command on the current X display with a window manager (openbox)
# managing it, and stops the window manager afterwards.
#   with_window_manager.sh COMMAND [ARGS...]
set -euo pipefail
wm=
log=$(mktemp)
cleanup() {
  if [ -n "$wm" ] && kill -0 "$wm" 2>/dev/null; then kill "$wm"; wait "$wm" 2>/dev/null || true; fi
  rm -f "$log"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A display busy with other tests' clients can refuse a connection now and
# then: a window manager that could not connect is started again.
for _attempt in 1 2 3; do
  openbox --sm-disable >"$log" 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    managed && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  managed && break
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
done
managed || { echo "with_window_manager: openbox did not start on $DISPLAY" >&2; cat "$log" >&2; exit 1; }
status=0
"$@" || status=$?
exit $status
