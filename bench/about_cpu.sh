#!/usr/bin/env bash
# CPU of the real program with its About dialog open, opened through the +
# menu as a user opens it, from the process's own CPU time (/proc/PID/stat)
# over a stretch of wall-clock time (see README.md).
#   bash bench/about_cpu.sh [BUILD_DIR] [--seconds S] [--rounds N] [--idle] [--perf FILE]
# --idle measures the main window alone, the menu never opened; --perf records
# call graphs of the same stretch into FILE (perf record), at some cost in CPU.
# Runs under the current display; without one, wrap it in xvfb-run.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
seconds=60
rounds=1
idle=0
perf_file=
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --idle) idle=1; shift ;;
    --perf) perf_file=$2; shift 2 ;;
    *) echo "about_cpu.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
scratch=$(mktemp -d)
pid=
stop() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap stop EXIT
# The bundle's data beside a copy of the program, which finds it there; a
# private runtime directory keeps its single-instance lock to itself.
mkdir -p "$scratch/app" "$scratch/run" "$scratch/home"
chmod 700 "$scratch/run"
for f in "$build"/bundle/*; do
  [ -f "$f" ] && [ ! -x "$f" ] && ln -s "$f" "$scratch/app/"
done
rm -f "$scratch/app/settings.json"
cp "$build/bundle/settings.json" "$scratch/app/settings.json"
cp "$build/bundle/nalemi" "$scratch/app/nalemi"
user_home=$HOME
export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home"

ticks_per_second=$(getconf CLK_TCK)
# utime + stime, in clock ticks: fields 14 and 15 after the command name.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# wait_for and windows, as the tests that run the real program have them.
. "$(dirname "$0")/../tests/program/program_lib.sh"
more_windows_than() { [ "$(windows)" -gt "$1" ]; }
about_open() { xdotool search --onlyvisible --pid "$pid" --name '^About - Nalemi$' >/dev/null 2>&1; }

for ((round = 1; round <= rounds; ++round)); do
  "$scratch/app/nalemi" >"$scratch/log" 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Nalemi$' 2>/dev/null | head -1) || true
  [ -n "$wid" ] || { echo "about_cpu.sh: no Nalemi window" >&2; cat "$scratch/log" >&2; exit 1; }
  if [ "$idle" -eq 0 ]; then
    # "+" sits in the window's bottom-right corner; About is the menu's second entry.
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    before=$(windows)
    xdotool mousemove --window "$wid" $((WIDTH - 18)) $((HEIGHT - 18)) click 1
    wait_for 10 more_windows_than "$before" || { echo "about_cpu.sh: the + menu did not open" >&2; exit 1; }
    xdotool key Down Down Return
    wait_for 10 about_open || { echo "about_cpu.sh: no About dialog" >&2; exit 1; }
    # Away from the dialog, so that no hover changes what it draws.
    xdotool mousemove 0 0
  fi
  sleep 2
  size="no dialog"
  if [ "$idle" -eq 0 ]; then
    # The dialog's size, for the record: the tallest window of that name.
    size="About dialog"
    best=0
    for w in $(xdotool search --onlyvisible --pid "$pid" --name '^About - Nalemi$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
      if [ "$HEIGHT" -gt "$best" ]; then best=$HEIGHT; size="About dialog ${WIDTH}x${HEIGHT}"; fi
    done
  fi
  start_ticks=$(cpu_ticks "$pid")
  start_time=$EPOCHREALTIME
  if [ -n "$perf_file" ]; then
    # perf keeps the symbols of the copy, about to go, in the user's own home.
    HOME=$user_home perf record -q --call-graph dwarf,16384 -p "$pid" -o "$perf_file" -- sleep "$seconds" >/dev/null 2>&1
  else
    sleep "$seconds"
  fi
  end_ticks=$(cpu_ticks "$pid")
  end_time=$EPOCHREALTIME
  echo "$end_ticks $start_ticks $end_time $start_time $ticks_per_second" |
    awk '{ printf "round %d (%s): %.2f%% of a core over %.1f s\n", '"$round"', "'"$size"'", ($1 - $2) / $5 / ($3 - $4) * 100, $3 - $4 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
