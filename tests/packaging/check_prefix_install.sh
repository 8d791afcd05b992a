#!/usr/bin/env bash
# Checks `cmake --install BUILD_DIR --prefix ~/.local` on a tree where only the
# bundle target was built (as scripts/run and scripts/package build it): it
# installs the files the package holds, and the installed programs find their
# data beside bin/.
#   check_prefix_install.sh BUILD_DIR PACKAGE.deb
set -uo pipefail
build=$1
deb=$2
status=0
problem() { echo "check_prefix_install: $*" >&2; status=1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
prefix=$home/.local
if ! cmake --install "$build" --prefix "$prefix" >"$home/install.log" 2>&1; then
  cat "$home/install.log" >&2
  problem "cmake --install $build --prefix $prefix failed"
  exit 1
fi

# The package's files under /usr, and the prefix's, as paths below each.
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed -n 's|^\./usr/||p' | sort)
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
difference=$(diff <(echo "$packaged") <(echo "$installed"))
[ -z "$difference" ] || problem "the prefix and the package differ (< package, > prefix):
$difference"

[ "$("$prefix/bin/nalemi" --version)" = "$("$build/bin/nalemi" --version)" ] ||
  problem "the installed nalemi does not answer --version"
verse=$(HOME=$home "$prefix/bin/nalemi-lookup" "$prefix/share/nalemi/kjv.json" "John 3:16" 2>&1)
grep -q "For God so loved the world" <<<"$verse" ||
  problem "the installed kjv.json does not give John 3:16: $verse"
[ "$status" = 0 ] && echo "check_prefix_install: $prefix holds the package's $(wc -l <<<"$installed") files"
exit $status
