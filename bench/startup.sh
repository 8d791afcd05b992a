#!/usr/bin/env bash
# Whole-process start-up to the first painted verse, against a bare Qt window
# showing one widget (see README.md). The two run in turns, each pair in the
# other order from the last, so that a change in the machine's load falls on
# both alike; the report is the median of each and the ratio of the medians.
#   bash bench/startup.sh [BUILD_DIR] [--runs PAIRS] [--warmup RUNS]
# Also printed: the median of the ratios within each pair, which a load that
# drifts over the whole run moves less than it moves the two medians.
# Runs under the current display; without one, wrap it in xvfb-run.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
runs=30
warmup=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    *) echo "startup.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The program takes its application directory from where its binary is:
# a copy of the start-up build beside the bundle's data. A private runtime
# directory keeps its single-instance lock apart from any running program.
mkdir -p "$scratch/app" "$scratch/run"
chmod 700 "$scratch/run"
for f in "$build"/bundle/*; do
  [ -f "$f" ] && [ ! -x "$f" ] && ln -s "$f" "$scratch/app/"
done
rm -f "$scratch/app/settings.json"
cp "$build/bundle/settings.json" "$scratch/app/settings.json"
cp "$build/bin/nalemi_first_paint" "$scratch/app/nalemi"
export XDG_RUNTIME_DIR="$scratch/run"
# The first run writes settings.json as every later start finds it.
"$scratch/app/nalemi"
bare="$build/bin/bare_window"
nalemi="$scratch/app/nalemi"
# Seconds one start takes, to the microsecond.
time_one() {
  local start=$EPOCHREALTIME
  "$1" >/dev/null 2>&1
  echo "$EPOCHREALTIME - $start" | bc -l
}
for ((i = 0; i < warmup; ++i)); do
  "$bare" >/dev/null 2>&1
  "$nalemi" >/dev/null 2>&1
done
: >"$scratch/bare_window" >"$scratch/nalemi"
for ((i = 0; i < runs; ++i)); do
  if ((i % 2 == 0)); then
    time_one "$bare" >>"$scratch/bare_window"
    time_one "$nalemi" >>"$scratch/nalemi"
  else
    time_one "$nalemi" >>"$scratch/nalemi"
    time_one "$bare" >>"$scratch/bare_window"
  fi
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_median=$(median "$scratch/bare_window")
nalemi_median=$(median "$scratch/nalemi")
printf 'pairs: %d, alternating\n' "$runs"
printf 'bare_window median: %.1f ms (min %.1f, max %.1f)\n' "$(echo "$bare_median * 1000" | bc -l)" \
  "$(sort -g "$scratch/bare_window" | head -1 | awk '{ print $1 * 1000 }')" \
  "$(sort -g "$scratch/bare_window" | tail -1 | awk '{ print $1 * 1000 }')"
printf 'nalemi median:      %.1f ms (min %.1f, max %.1f)\n' "$(echo "$nalemi_median * 1000" | bc -l)" \
  "$(sort -g "$scratch/nalemi" | head -1 | awk '{ print $1 * 1000 }')" \
  "$(sort -g "$scratch/nalemi" | tail -1 | awk '{ print $1 * 1000 }')"
printf 'ratio of the medians: %.2fx\n' "$(echo "$nalemi_median / $bare_median" | bc -l)"
paste "$scratch/nalemi" "$scratch/bare_window" | awk '{ print $1 / $2 }' >"$scratch/ratios"
printf 'median of the pair ratios: %.2fx\n' "$(median "$scratch/ratios")"
