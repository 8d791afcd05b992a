# Shared by the scripts that run the real program on a display of their own.
# Sourced; the caller sets `work` (a scratch directory) and, once started,
# `pid` (the program's process) and `tray` (a tray host's).

# For `trap stop_program_and_tray EXIT`: ends what the script started.
stop_program_and_tray() {
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  if [ -n "${tray:-}" ]; then kill "$tray" 2>/dev/null || true; fi
  rm -rf "$work"
}

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s.
wait_for() {
  local limit=$(( $1 * 10 )) i=0
  shift
  until "$@"; do
    i=$((i + 1))
    [ "$i" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# A one-verse application directory in $work/app around a copy of the
# program, with a runtime and a home directory of its own.
make_app_dir() {
  local program=$1
  export XDG_RUNTIME_DIR=$work/run HOME=$work/home
  mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$work/app"
  chmod 700 "$XDG_RUNTIME_DIR"
  cp "$program" "$work/app/nalemi"
  printf '[{"verse": "John 3:16"}]' >"$work/app/messages.json"
  printf '{"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world"}]}' >"$work/app/kjv.json"
  printf '{"default_bible_version": "KJV"}' >"$work/app/settings.json"
  cp "$(dirname "$program")/../bundle/nalemi_x48.ico" "$work/app/" 2>/dev/null || true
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
# The icon: the program's one small visible window once the main one is hidden.
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ]; then echo "$w"; return 0; fi
  done
  return 1
}
tray_up() { xdotool search --onlyvisible --class trayer >/dev/null 2>&1; }
# Starts trayer as the XEmbed tray host; its process in `tray`.
start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 120 --height 32 \
         --transparent false --SetDockType true >/dev/null 2>&1 &
  tray=$!
}
