#!/usr/bin/env bash
# package_test.sh DEB
# The Debian package as a user gets it. lintian finds no error and no warning in it; its
# tree passes appstreamcli's check of desktop file, metadata and icons together; apt-get
# installs it; the installed velmora-cli converts a short text and tells the package's
# version, man finds both manual pages; the installed velmora opens its window in an X
# server; and once apt-get has removed and purged it, nothing of what it installed is left.
# Installing needs root.
set -euo pipefail
deb=$(realpath "$1")
export DEBIAN_FRONTEND=noninteractive
# Every file of the package goes in, even where dpkg is told to leave out manuals and
# documents (as in slim container images).
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=600 -o 'DPkg::Options::=--path-include=*velmora*')
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
server=
installed=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null || true
  # Stopped half-way: the package does not stay behind.
  [ -n "$installed" ] && "${apt[@]}" remove --purge velmora > /dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

echo "-- lintian $(basename "$deb")"
status=0
lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings"

echo "-- the package's tree: desktop file, AppStream metadata and icons together"
dpkg-deb -x "$deb" "$work/tree"
appstreamcli validate-tree --no-net "$work/tree" || fail "appstreamcli validate-tree"

if [ "$(id -u)" != 0 ]; then
  echo "Not root: the package is not installed, run and removed here."
  exit $((failures > 0))
fi

echo "-- apt-get install $(basename "$deb")"
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok installed'; then
  echo "velmora was installed already; removing it first"
  "${apt[@]}" remove --purge velmora > /dev/null
fi
"${apt[@]}" install "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; exit 1; }
installed=yes
dpkg -L velmora > "$work/files"
version=$(dpkg-query -W -f='${Version}' velmora)

for file in /usr/bin/velmora /usr/bin/velmora-cli \
  /usr/share/applications/org.velmora.Velmora.desktop /usr/share/metainfo/org.velmora.Velmora.metainfo.xml \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.velmora.Velmora.png \
  /usr/share/man/man1/velmora.1.gz /usr/share/man/man1/velmora-cli.1.gz \
  /usr/share/doc/velmora/copyright /usr/share/doc/velmora/changelog.gz; do
  grep -qxF "$file" "$work/files" && [ -f "$file" ] || fail "the package did not install $file"
done

echo "-- the installed velmora-cli"
[ "$(command -v velmora-cli)" = /usr/bin/velmora-cli ] || fail "velmora-cli is not /usr/bin/velmora-cli on the PATH"
/usr/bin/velmora-cli --version | grep -qF "$version" || fail "velmora-cli --version does not say $version"
# The options, the text and what must come out.
cases=(
  '--convert|Ἐν ἀρχῇ ἦν ὁ λόγος,\nκαὶ ὁ λόγος ἦν πρὸς τὸν θεόν.\n|ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ,\nΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ.\n'
  '--convert --clean --spaces|Τῷ λόγῳ  ᾄδω!\r\nΟὗτος, ἦν.|ΤΩ ΛΟΓΩ ΑΔΩ \n ΟΥΤΟΣ ΗΝ'
  '--convert --crlf|ἕν\nδύο|ΕΝ\r\nΔΥΟ'
)
for case in "${cases[@]}"; do
  IFS='|' read -r options text want <<< "$case"
  # shellcheck disable=SC2086  # the options are words
  got=$(printf "$text" | /usr/bin/velmora-cli $options; echo .)
  got=${got%.}
  want=$(printf "$want"; echo .)
  want=${want%.}
  [ "$got" = "$want" ] || fail "velmora-cli $options on $(printf '%q' "$text"): got $(printf '%q' "$got")"
done

echo "-- the installed manual pages"
for page in velmora velmora-cli; do
  [ "$(man -w "$page" 2> /dev/null)" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page(1)"
  warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 > /dev/null) || fail "man $page failed"
  [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
done

echo "-- the installed velmora in an X server"
exec 3< <(Xvfb -screen 0 1280x1024x24 -nolisten tcp -displayfd 1 2> /dev/null)
server=$!
if ! read -r -t 10 number <&3; then
  fail "Xvfb did not start"
else
  (cd / && DISPLAY=":$number" XDG_RUNTIME_DIR="$work" velmora) > "$work/velmora.log" 2>&1 &
  program=$!
  window=$(DISPLAY=":$number" timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
  if [ -z "$window" ]; then
    fail "the installed velmora shows no window"
    cat "$work/velmora.log"
  else
    # The desktop file's StartupWMClass names the window's class.
    class=$(DISPLAY=":$number" xprop -id "$window" WM_CLASS)
    want=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.velmora.Velmora.desktop)
    grep -qF "\"$want\"" <<< "$class" || fail "the window's class is $class, not $want"
    echo "window $window: $(DISPLAY=":$number" xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
  fi
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
fi
exec 3<&-

echo "-- apt-get remove --purge velmora"
"${apt[@]}" remove --purge velmora > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove"; }
installed=
dpkg-query -W -f='${Status}' velmora 2> /dev/null | grep -q 'install ok' && fail "velmora is still installed"
left=0
while read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A folder stays only while something else keeps files in it.
    [ -z "$(ls -A "$path")" ] && { fail "empty folder $path left behind"; left=$((left + 1)); }
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path left behind"
    left=$((left + 1))
  fi
done < "$work/files"
echo "$(wc -l < "$work/files") paths installed, $left left after the purge"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "package: lintian clean, installed, ran, removed without a trace"
