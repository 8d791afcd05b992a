#!/usr/bin/env bash
# A start at login (--hidden) before the panel's tray is up: the program waits
# for the tray and goes there, rather than showing its window at once.
# Run on a display of its own with no tray host; starts one late itself.
#   tray_comes_late.sh PATH/TO/nalemi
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
fail() { echo "tray_comes_late: $*" >&2; exit 1; }
wait_for() {
  local limit=$(( $1 * 10 )) i=0
  shift
  until "$@"; do
    i=$((i + 1))
    [ "$i" -lt "$limit" ] || return 1
    sleep 0.1
  done
}
waiting() { grep -q '^No system tray yet' "$work/log"; }
tray_up() { xdotool search --onlyvisible --class trayer >/dev/null 2>&1; }
big_windows() {
  local w n=0
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -gt 64 ]; then n=$((n + 1)); fi
  done
  echo "$n"
}
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ]; then return 0; fi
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

tray_up && fail "a tray host is already running on this display"
"$work/app/nalemi" --hidden >"$work/log" 2>&1 &
pid=$!
wait_for 30 waiting || fail "--hidden without a tray did not wait for one: $(cat "$work/log")"
[ "$(big_windows)" -eq 0 ] || fail "--hidden showed the window before any tray could come"

trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
       --transparent false --SetDockType true >/dev/null 2>&1 &
tray=$!
wait_for 10 tray_up || fail "no tray host"
wait_for 10 tray_icon || fail "no tray icon once the tray came up"
[ "$(big_windows)" -eq 0 ] || fail "the window showed although the tray came up"
echo "tray_comes_late: waited for the tray and went there"
