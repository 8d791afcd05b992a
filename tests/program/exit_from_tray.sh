#!/usr/bin/env bash
# Exit from the tray menu while the window is hidden in the tray must end the
# program. Run on a display of its own; starts its own tray host.
#   exit_from_tray.sh PATH/TO/nalemi
# Needs xdotool and trayer.
set -euo pipefail
program=$1

work=$(mktemp -d)
pid=
tray=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$tray" ]; then kill "$tray" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "exit_from_tray: $*" >&2; exit 1; }
wait_for() {
  local limit=$(( $1 * 10 )) i=0
  shift
  until "$@"; do
    i=$((i + 1))
    [ "$i" -lt "$limit" ] || return 1
    sleep 0.1
  done
}
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# Larger than a tray icon (whose window is called nalemi too).
big_windows() {
  local w n=0
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -gt 64 ]; then n=$((n + 1)); fi
  done
  echo "$n"
}
hidden() { [ "$(big_windows)" -eq 0 ]; }
more_windows_than() { [ "$(windows)" -gt "$1" ]; }
a_big_window() { [ "$(big_windows)" -gt 0 ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
tray_up() { xdotool search --onlyvisible --class trayer >/dev/null 2>&1; }
# The icon: the program's one small visible window once the main one is hidden.
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ]; then echo "$w"; return 0; fi
  done
  return 1
}

export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$work/app"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$program" "$work/app/nalemi"
printf '[{"verse": "John 3:16"}]' >"$work/app/messages.json"
printf '{"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world"}]}' >"$work/app/kjv.json"
printf '{"default_bible_version": "KJV"}' >"$work/app/settings.json"
cp "$(dirname "$program")/../bundle/nalemi_x48.ico" "$work/app/" 2>/dev/null || true

trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
       --transparent false --SetDockType true >/dev/null 2>&1 &
tray=$!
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
