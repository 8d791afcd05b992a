#!/usr/bin/env bash
# A start at login (--hidden) before the panel's tray is up: the program waits
# for the tray and goes there, rather than showing its window at once.
# Run on a display of its own with no tray host; starts one late itself.
#   tray_comes_late.sh PATH/TO/nalemi
# Needs xdotool and trayer.
set -euo pipefail
program=$1

fail() { echo "tray_comes_late: $*" >&2; exit 1; }
. "$(dirname "$0")/program_lib.sh"
work=$(mktemp -d)
pid=
tray=
trap stop_program_and_tray EXIT
waiting() { grep -q '^No system tray yet' "$work/log"; }
make_app_dir "$program"

tray_up && fail "a tray host is already running on this display"
"$work/app/nalemi" --hidden >"$work/log" 2>&1 &
pid=$!
wait_for 30 waiting || fail "--hidden without a tray did not wait for one: $(cat "$work/log")"
[ "$(big_windows)" -eq 0 ] || fail "--hidden showed the window before any tray could come"

start_trayer
wait_for 10 tray_up || fail "no tray host"
wait_for 10 tray_icon >/dev/null || fail "no tray icon once the tray came up"
[ "$(big_windows)" -eq 0 ] || fail "the window showed although the tray came up"
echo "tray_comes_late: waited for the tray and went there"
