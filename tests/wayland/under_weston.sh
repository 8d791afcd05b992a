#!/usr/bin/env bash
# Runs a command under a headless weston of its own, as a Wayland client
# (QT_QPA_PLATFORM=wayland, no X display), and stops weston afterwards
# whatever the command did.
#   under_weston.sh COMMAND [ARGS...]
set -euo pipefail

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
  if [ -n "$weston_pid" ] && kill -0 "$weston_pid" 2>/dev/null; then
    kill "$weston_pid"
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT
# A timeout's signal ends the script through the same cleanup.
trap 'exit 143' TERM INT HUP

export XDG_RUNTIME_DIR=$runtime
socket=wayland-nalemi-test
weston --backend=headless-backend.so --socket="$socket" --width=1600 --height=1000 \
       --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "under_weston: no Wayland socket after 10 s" >&2; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
status=0
"$@" || status=$?
exit $status
