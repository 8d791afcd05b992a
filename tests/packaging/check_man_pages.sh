#!/usr/bin/env bash
# Checks the manual pages: each program has one, man reads it without a
# warning (the check lintian makes), and every option a tool's own help names
# is described in its page.
#   check_man_pages.sh MAN_DIR BIN_DIR
set -uo pipefail
man_dir=$1
bin_dir=$2
status=0
problem() { echo "check_man_pages: $*" >&2; status=1; }

# The options a program names in its help or usage text. The window programs
# answer --help alone: without arguments they would open their window.
options_of() {
  { "$bin_dir/$1" --help 2>&1
    case $1 in nalemi | edit_json_messages) ;; *) "$bin_dir/$1" 2>&1 ;; esac; } |
    grep -oE '(^|[][ ,|])--?[a-z][a-z-]*' | sed -E 's/^[][ ,|]//' | sort -u
}

for program in nalemi edit_json_messages nalemi-lookup nalemi-import; do
  page=$man_dir/$program.1
  if [ ! -f "$page" ]; then problem "no page for $program"; continue; fi
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || problem "$program.1: $warnings"
done

for program in nalemi edit_json_messages nalemi-lookup nalemi-import; do
  source=$(sed 's/\\-/-/g' "$man_dir/$program.1")
  found=0
  for option in $(options_of "$program"); do
    found=1
    grep -qF -- "$option" <<<"$source" || problem "$program.1 does not describe $option"
  done
  [ "$found" = 1 ] || problem "$program names no options in its help"
done
exit $status
