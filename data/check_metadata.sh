#!/usr/bin/env bash
# check_metadata.sh METAINFO DESKTOP_FILE SCREENSHOTS VERSION DATE
# The AppStream metadata passes appstreamcli and the desktop file desktop-file-validate,
# neither with anything to say; both name the one id; every screenshot the metadata names
# is a file in SCREENSHOTS; the newest release is VERSION of DATE.
set -euo pipefail
metainfo=$1 desktop=$2 screenshots=$3 version=$4 date=$5
status=0
fail() { echo "FAIL: $*"; status=1; }

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate --no-net"
said=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate"
[ -z "$said" ] || fail "desktop-file-validate says: $said"

id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "the desktop file is not named $id.desktop"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "no launchable $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop file's icon is not $id"

images=$(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")
[ -n "$images" ] || fail "no screenshot"
for url in $images; do
  [ -f "$screenshots/$(basename "$url")" ] || fail "screenshot $(basename "$url") is not in $screenshots"
done

release=$(grep -m1 -o '<release [^>]*>' "$metainfo" | sed 's:/>$:>:')
[ "$release" = "<release version=\"$version\" date=\"$date\">" ] || fail "the newest release is $release, not $version of $date"

[ "$status" = 0 ] && echo "metainfo and desktop file: valid, one id ($id)"
exit "$status"
