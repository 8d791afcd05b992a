#!/usr/bin/env bash
# The window as a screen reader meets it: the real program on a display and
# a session bus of its own, with the accessibility bus and its registry
# (at-spi2-core), read by accessibility_tree.py through AT-SPI.
#   xvfb-run -a dbus-run-session -- accessibility.sh PATH/TO/nalemi
# Needs xdotool, gdbus, at-spi2-core and Python's Atspi bindings.
set -euo pipefail
program=$1

fail() { echo "accessibility: $*" >&2; [ -f "$work/log" ] && cat "$work/log" >&2; exit 1; }
. "$(dirname "$0")/program_lib.sh"
work=$(mktemp -d)
pid=
tray=
trap stop_program_and_tray EXIT
trap 'exit 143' TERM INT HUP

make_app_dir "$program"
# Two verses, so that a new one can be told from the first.
printf '[{"verse": "John 3:16"}, {"verse": "Psalm 23:1"}]' >"$work/app/messages.json"
printf '{"verses": [
  {"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world"},
  {"book_name": "Psalms", "chapter": 23, "verse": 1, "text": "The LORD is my shepherd"}]}' \
  >"$work/app/kjv.json"

# The session bus starts at-spi-bus-launcher on the first call for it, and
# the launcher the accessibility bus, whose first client starts the registry.
a11y_bus_up() {
  gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_for 20 a11y_bus_up || fail "the accessibility bus did not come up"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/app/nalemi" >"$work/log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Nalemi$' 2>/dev/null | head -1) || true
[ -n "$wid" ] || fail "no Nalemi window within 30 seconds"

/usr/bin/python3 "$(dirname "$0")/accessibility_tree.py" "$pid" "$wid" \
  "For God so loved the world" "John 3:16" "The LORD is my shepherd" "Psalm 23:1" \
  || fail "see above"
