#!/usr/bin/env bash
# Checks the Debian package: lintian finds no error or warning, the control
# data carries dpkg-shlibdeps' dependencies, the desktop files validate, and
# the programs unpacked into a throwaway root start and show a verse.
#   check_deb.sh PACKAGE.deb [SCREENSHOT.png]
# Needs lintian, desktop-file-utils, appstream and, for the start, xvfb-run.
set -uo pipefail
deb=$1
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
status=0
problem() { echo "check_deb: $*" >&2; status=1; }

echo "check_deb: lintian $deb"
lintian --fail-on error,warning --display-info "$deb" || problem "lintian reports errors or warnings"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libturbojpeg0 libjpeg62-turbo libpng16-16 libwebp7 libxlsxwriter4 libsword1.9.0; do
  grep -q "$library" <<<"$depends" || problem "Depends lacks $library: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root" || { problem "cannot unpack"; exit 1; }
id=example.hopwell.Nalemi
desktop-file-validate "$root/usr/share/applications/$id.desktop" || problem "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || problem "metainfo"
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}" ] || problem "no ${size}x${size} icon"
done
rsvg-convert "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" >/dev/null || problem "scalable icon"
# The window finds the verse editor beside itself, not among its data.
[ ! -e "$root/usr/share/nalemi/edit_json_messages" ] ||
  problem "share/nalemi holds a verse editor"
# Every translation the bundle ships, each a complete file.
for base in kjv kjv_strongs web spanish asv ylt nheb; do
  file=$root/usr/share/nalemi/$base.json
  [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -gt 1000000 ] || problem "the package lacks the translation $base.json"
done

xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/start_installed.sh" "$root/usr" $shot ||
  problem "the installed program does not show a verse"
exit $status
