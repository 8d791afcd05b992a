#!/usr/bin/env bash
# Exit from the tray menu while the window is hidden in the tray must end the
# program. Run on a display of its own; starts its own tray host.
#   exit_from_tray.sh PATH/TO/nalemi
# Needs xdotool and trayer.
set -euo pipefail
program=$1

fail() { echo "exit_from_tray: $*" >&2; exit 1; }
. "$(dirname "$0")/program_lib.sh"
work=$(mktemp -d)
pid=
tray=
trap stop_program_and_tray EXIT
hidden() { [ "$(big_windows)" -eq 0 ]; }
more_windows_than() { [ "$(windows)" -gt "$1" ]; }
a_big_window() { [ "$(big_windows)" -gt 0 ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

make_app_dir "$program"

start_trayer
wait_for 10 tray_up || fail "no tray host"

"$work/app/nalemi" >"$work/log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Nalemi$' 2>/dev/null | head -1) || true
[ -n "$wid" ] || fail "no Nalemi window within 30 seconds"

# "Minimize to System Tray" is the second entry from the end of the + menu.
eval "$(xdotool getwindowgeometry --shell "$wid")"
before=$(windows)
xdotool mousemove --window "$wid" $((WIDTH - 18)) $((HEIGHT - 18)) click 1
wait_for 10 more_windows_than "$before" || fail "the + menu did not open"
xdotool key Up Up Return
wait_for 10 hidden || fail "the window did not go to the tray"
wait_for 10 tray_icon >/dev/null || fail "no tray icon"
icon=$(tray_icon)
# The balloon message goes by itself; then the menu is the one big window.
wait_for 10 hidden || fail "the balloon message stayed"

# "Exit" is the last entry of the tray menu.
xdotool mousemove --window "$icon" 4 4 click 3
wait_for 10 a_big_window || fail "the tray menu did not open"
start=$(date +%s%N)
xdotool key Up Return
wait_for 10 ended || fail "the program still runs 10 seconds after Exit"
echo "exit_from_tray: the program ended $(( ($(date +%s%N) - start) / 1000000 )) ms after Exit"
