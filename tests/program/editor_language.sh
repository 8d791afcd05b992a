#!/usr/bin/env bash
# The verse editor as a user starts it, with its translations beside it: in
# Spanish under a Spanish locale, in its own English under C and en_GB.
#   xvfb-run -a editor_language.sh PATH/TO/edit_json_messages PATH/TO/translations/
# Needs xdotool.
set -euo pipefail
editor=$1
translations=$2

fail() { echo "editor_language: $*" >&2; [ -f "$work/log" ] && cat "$work/log" >&2; exit 1; }
. "$(dirname "$0")/program_lib.sh"
work=$(mktemp -d)
pid=
tray=
trap stop_program_and_tray EXIT
trap 'exit 143' TERM INT HUP

export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$work/app/translations"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$editor" "$work/app/edit_json_messages"
cp "$translations"/nalemi_*.qm "$work/app/translations/"
printf '[{"verse": "John 3:16"}]' >"$work/app/messages.json"
printf '{"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world"}]}' >"$work/app/kjv.json"
printf '{"default_bible_version": "KJV"}' >"$work/app/settings.json"

# title_under LANG: the title of the window the editor opens with that locale.
title_under() {
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$1" "$work/app/edit_json_messages" >"$work/log" 2>&1 &
  pid=$!
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1) || true
  [ -n "$wid" ] || fail "no editor window within 30 seconds under LANG=$1"
  xdotool getwindowname "$wid"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

for locale in es_ES.UTF-8 es_MX.UTF-8; do
  title=$(title_under "$locale")
  [ "$title" = "Editar versículos | Nalemi" ] || fail "LANG=$locale shows \"$title\""
done
for locale in C en_GB.UTF-8; do
  title=$(title_under "$locale")
  [ "$title" = "Edit Verses | Nalemi" ] || fail "LANG=$locale shows \"$title\""
done
echo "editor_language: Spanish under es_ES and es_MX, English under C and en_GB"
