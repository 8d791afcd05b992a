#!/usr/bin/env bash
# Starts an installed Nalemi (PREFIX/bin/nalemi, its data in PREFIX/share/nalemi)
# on the current X display and checks that it shows a verse of the installed
# KJV: the verse box's text, copied with the "+" menu's Copy Text, must be
# what the installed nalemi-lookup prints for that reference. Then Edit Verses
# must start the installed verse editor. The application directory is made
# read-only first, as a system install is to an ordinary user: the program
# must keep its settings under ~/.config and leave the install as it was.
#   start_installed.sh PREFIX [SCREENSHOT.png]
# Needs xdotool, xclip and, for the screenshot, imagemagick; as root, chattr.
set -euo pipefail
prefix=$1
shot=${2:-}
# The titles and menu entries looked for below are the programs' own English,
# whatever language the shell speaks.
export LANG=C
unset LANGUAGE LC_ALL LC_MESSAGES

work=$(mktemp -d)
log=$work/program.log
pid=
data=$prefix/share/nalemi
locked=
# Root writes through permission bits, so for root the directory is made
# immutable instead.
# A failure shows in the check that follows.
lock_install() {
  locked=1
  if [ "$(id -u)" -eq 0 ]; then chattr +i "$data" || true; else chmod a-w "$data" || true; fi
}
unlock_install() {
  if [ "$(id -u)" -eq 0 ]; then chattr -i "$data"; else chmod u+w "$data"; fi
}
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$locked" ]; then unlock_install || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "start_installed: $*" >&2
  sed 's/^/  program: /' "$log" >&2 || true
  exit 1
}
# wait_for and windows.
. "$(dirname "$0")/../program/program_lib.sh"
alive() { kill -0 "$pid" 2>/dev/null; }
menu_open() { [ "$(windows)" -ge 2 ]; }
menu_closed() { [ "$(windows)" -eq 1 ]; }
copied() { text=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) && [ -n "$text" ]; }

# A user of its own, so nothing of the caller's is read or changed.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

[ -x "$prefix/bin/nalemi" ] || fail "$prefix/bin/nalemi is not an installed program"
config=$XDG_CONFIG_HOME/example.hopwell.Nalemi
installed=$(ls -A "$data")
installed_settings=$(cat "$data/settings.json")
lock_install
[ ! -w "$data" ] || fail "$data cannot be made read-only"
"$prefix/bin/nalemi" >"$log" 2>&1 &
pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Nalemi$' 2>/dev/null | head -1) || true
[ -n "$wid" ] || fail "no Nalemi window within 30 seconds"
alive || fail "the program ended"

# The "+" button sits at the right end of the control bar, 10 pixels in.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 18)) $((HEIGHT - 18)) click 1
wait_for 10 menu_open || fail "the + menu did not open"
# Copy Text is the fifth entry, after Settings, About, Manual and Generate Verse.
xdotool key Down Down Down Down Down Return
text=
wait_for 10 copied || fail "Copy Text put nothing on the clipboard"

reference=$(printf '%s\n' "$text" | tail -n 1)
case $reference in
  "- "*) reference=${reference#- } ;;
  *) fail "the verse box shows no reference: $text" ;;
esac
case $text in
  "Passage not found"*) fail "the verse box shows: $text" ;;
esac
expected=$("$prefix/bin/nalemi-lookup" "$prefix/share/nalemi/kjv.json" "$reference")
[ "$text" = "$expected" ] || fail "the verse box shows
$text
but nalemi-lookup finds
$expected"

wait_for 10 menu_closed || fail "the + menu did not close"
if [ -n "$shot" ]; then import -window root "$shot"; fi

# Edit Verses, the tenth entry, starts the installed editor from the application
# directory. On a busy machine the first key presses can reach the menu before
# it takes the keyboard and land on another entry, so a miss is closed with
# Escape and tried again.
editor=
for attempt in 1 2 3; do
  xdotool mousemove --window "$wid" $((WIDTH - 18)) $((HEIGHT - 18)) click 1
  wait_for 10 menu_open || fail "the + menu did not open again"
  xdotool key --delay 50 Down Down Down Down Down Down Down Down Down Down Return
  editor=$(timeout 15 xdotool search --sync --onlyvisible --name '^Edit Verses \| Nalemi$' 2>/dev/null | head -1) || true
  [ -n "$editor" ] && break
  xdotool key Escape Escape
  wait_for 10 menu_closed || true
done
[ -n "$editor" ] || fail "Edit Verses opened no editor in three tries"
editor_pid=$(xdotool getwindowpid "$editor")
editor_exe=$(readlink -f "/proc/$editor_pid/exe")
kill "$editor_pid"
[ "$editor_exe" = "$(readlink -f "$prefix/bin/edit_json_messages")" ] ||
  fail "Edit Verses started $editor_exe"
alive || fail "the program ended"

# The first start copied the installed settings and verse list for the user;
# Toggle Transparency, the nineteenth entry (after the history, desktop
# background, picture and full-screen entries), is saved there. Tried last, so
# that a key press that misses cannot spoil the checks above.
[ -f "$config/settings.json" ] && [ -f "$config/messages.json" ] ||
  fail "no settings.json and messages.json in $config"
toggled() { grep -q '"window_transparent": true' "$config/settings.json"; }
for attempt in 1 2 3; do
  xdotool mousemove --window "$wid" $((WIDTH - 18)) $((HEIGHT - 18)) click 1
  wait_for 10 menu_open || fail "the + menu did not open for Toggle Transparency"
  xdotool key --delay 50 Down Down Down Down Down Down Down Down Down Down Down Down Down Down \
    Down Down Down Down Down Return
  wait_for 5 toggled && break
  xdotool key Escape Escape
  wait_for 10 menu_closed || true
done
toggled || fail "Toggle Transparency was not saved in $config/settings.json"
[ "$(ls -A "$data")" = "$installed" ] || fail "the program added files to $data"
[ "$(cat "$data/settings.json")" = "$installed_settings" ] || fail "the program changed $data/settings.json"
alive || fail "the program ended"
if grep -q '^Error' "$log"; then fail "the program reported an error"; fi
echo "start_installed: $prefix/bin/nalemi shows $reference and keeps its settings in $config"
