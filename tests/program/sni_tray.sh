#!/usr/bin/env bash
# The tray through StatusNotifierItem, and a start at login (--hidden), with
# the real program on a display and a session bus of its own:
#   without any tray, --hidden shows the window;
#   with a StatusNotifierItem watcher and host (and no XEmbed tray at all),
#   --hidden shows only the item, and activating the item shows the window.
#   xvfb-run -a dbus-run-session -- sni_tray.sh PATH/TO/nalemi
# Needs xdotool, gdbus, status-notifier-watcher and gtk-sni-tray-standalone.
set -euo pipefail
program=$1

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do
    if kill -0 "$p" 2>/dev/null; then kill "$p"; wait "$p" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
fail() { echo "sni_tray: $*" >&2; [ -f "$work/log" ] && cat "$work/log" >&2; exit 1; }
. "$(dirname "$0")/program_lib.sh"
watcher() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}
host_up() { watcher IsStatusNotifierHostRegistered | grep -q true; }
# The first registered item: a bus name, with the object path after it when
# it is not the usual /StatusNotifierItem.
item() { watcher RegisteredStatusNotifierItems | grep -oE "'[^']+'" | tr -d "'" | head -1; }
has_item() { [ -n "$(item)" ]; }
# The main window: the program's visible window called Nalemi.
window_shown() { xdotool search --onlyvisible --pid "$pid" --name '^Nalemi$' >/dev/null 2>&1; }
start() {
  "$work/app/nalemi" "$@" >"$work/log" 2>&1 &
  pid=$!
  pids+=("$pid")
}
stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; }

make_app_dir "$program"

# No tray of any kind: the window must not vanish.
start --hidden
wait_for 30 window_shown || fail "--hidden without a tray showed no window"
stop

status-notifier-watcher >/dev/null 2>&1 &
pids+=($!)
gtk-sni-tray-standalone >/dev/null 2>&1 &
pids+=($!)
wait_for 20 host_up || fail "no StatusNotifierItem host registered"

start --hidden
wait_for 30 has_item || fail "no StatusNotifierItem registered by Nalemi"
# Settled: the item is up, and the window stays hidden.
sleep_until=$((SECONDS + 2))
while [ "$SECONDS" -lt "$sleep_until" ]; do
  ! window_shown || fail "--hidden with a tray showed the window"
  sleep 0.2
done
entry=$(item)
service=${entry%%/*}
path=/StatusNotifierItem
case "$entry" in */*) path=/${entry#*/} ;; esac
gdbus call --session -d "$service" -o "$path" \
      -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip \
      | grep -q "Nalemi" || fail "the item's tooltip does not name Nalemi"
gdbus call --session -d "$service" -o "$path" \
      -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "the item cannot be activated"
wait_for 10 window_shown || fail "activating the item did not show the window"
echo "sni_tray: hidden in the StatusNotifierItem tray as $entry, shown on activation"
