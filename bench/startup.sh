#!/usr/bin/env bash
# Whole-process start-up to the first painted verse, against a bare Qt window
# showing one widget, side by side in one hyperfine run (see README.md).
#   bash bench/startup.sh [BUILD_DIR] [hyperfine options...]
# Runs under the current display; without one, wrap it in xvfb-run.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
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
hyperfine --warmup 3 "$@" -n bare_window "$build/bin/bare_window" -n nalemi "$scratch/app/nalemi"
