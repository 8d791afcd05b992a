#!/usr/bin/env bash
# Checks the desktop entry's actions: each one listed has its group with a
# name, and runs the program with one of the commands its --help lists.
#   check_desktop_actions.sh ENTRY PROGRAM
set -uo pipefail
entry=$1
program=$2
status=0
problem() { echo "check_desktop_actions: $*" >&2; status=1; }

help=$("$program" --help)
actions=$(sed -n 's/^Actions=//p' "$entry" | tr ';' ' ')
[ -n "${actions// /}" ] || problem "the entry lists no actions"
for action in $actions; do
  group=$(awk -v g="[Desktop Action $action]" '$0 == g { on = 1; next } /^\[/ { on = 0 } on' "$entry")
  [ -n "$group" ] || { problem "no group for $action"; continue; }
  grep -q '^Name=.' <<<"$group" || problem "$action has no name"
  exec=$(sed -n 's/^Exec=//p' <<<"$group")
  option=${exec#nalemi }
  if [[ $exec != "nalemi --"* || $option == *" "* ]]; then
    problem "$action runs \"$exec\", not nalemi with one option"
  elif ! grep -qE -- "^  $option( |$)" <<<"$help"; then
    problem "$action runs $option, which nalemi --help does not list"
  fi
done
exit $status
