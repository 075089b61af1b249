#!/usr/bin/env bash
# release_test.sh FOLDER
# The release as a user gets it. scripts/release runs twice from the same commit (into
# FOLDER/first and FOLDER/second), and each file of the two must be the same, byte for byte;
# then each download of the first is used as a user would:
#   - SHA256SUMS lists every download, and sha256sum -c agrees;
#   - the .deb goes through tests/package_test.sh (lintian, installed, run, purged);
#   - the page passes the web edition's own test (tests/web_test.py) in headless Chromium;
#   - the zip unpacks into one folder with the programs, README and licence; its velmora.exe
#     opens its window under Wine in an X server and ends with exit code 0 on Quit, and its
#     velmora-cli.exe converts a text;
#   - the installer, run with /S under Wine, puts the files in
#     %LOCALAPPDATA%\Programs\Velmora, a shortcut in the Start menu and the entry among the
#     installed programs; the program opens from the shortcut and quits with 0; the
#     uninstaller, with /S, leaves nothing of it behind;
#   - the source archive holds every file of the commit, and in an empty folder the README's
#     first command (scripts/setup, then the build of the programs) builds it.
# Screenshots go in FOLDER/screenshots. Where there is no
# Windows Qt of this system's Qt version (Debian 13, unless VELMORA_QT6_MINGW names one; see
# scripts/qt6-mingw), the release is made without its Windows downloads
# (VELMORA_RELEASE_WITHOUT_WINDOWS=1) and their tests are left out, saying so.
#
# Wine runs in the prefix of the cache folder (scripts/cache-folder) that
# tests/wine_end_to_end.sh makes; no Wine process is left running at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if ! git rev-parse --verify -q HEAD > /dev/null 2>&1; then
  echo "not a git checkout (the source archive?): a release is made from a commit, so none is made here"
  exit 0
fi
mkdir -p "$1"
folder=$(realpath "$1")
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p')
epoch=$(git log -1 --format=%ct HEAD)

windows=1
qt_status=0
scripts/qt6-mingw > /dev/null 2> "$folder/qt6-mingw.log" || qt_status=$?
case $qt_status in
  0) ;;
  3)
    windows=
    export VELMORA_RELEASE_WITHOUT_WINDOWS=1
    echo "-- left out: the Windows zip and installer, made and run under Wine: $(cat "$folder/qt6-mingw.log")"
    ;;
  *) cat "$folder/qt6-mingw.log"; exit 1 ;;
esac

downloads=("velmora_${version}_amd64.deb" "velmora-$version.tar.gz" "velmora-$version.html")
[ -n "$windows" ] && downloads+=("velmora-$version-windows-x86_64.zip" "velmora-$version-windows-x86_64-setup.exe")

for run in first second; do
  echo "-- scripts/release $folder/$run"
  rm -rf "${folder:?}/$run"
  started=$SECONDS
  scripts/release "$folder/$run" > "$folder/$run.log" 2>&1 || { cat "$folder/$run.log"; fail "scripts/release"; exit 1; }
  echo "the $run run: $((SECONDS - started)) s"
done
first=$folder/first

echo "-- the same bytes from both runs"
listed=$(cd "$first" && ls | sort)
want=$(printf '%s\n' "${downloads[@]}" SHA256SUMS | sort)
[ "$listed" = "$want" ] || fail "the release holds $(echo $listed), not $(echo $want)"
for file in "${downloads[@]}" SHA256SUMS; do
  if ! cmp "$first/$file" "$folder/second/$file"; then fail "$file differs between two runs"; fi
  printf '%12s  %s\n' "$(stat -c %s "$first/$file")" "$file"
done

echo "-- SHA256SUMS"
[ "$(cut -c67- "$first/SHA256SUMS" | sort)" = "$(printf '%s\n' "${downloads[@]}" | sort)" ] ||
  fail "SHA256SUMS does not list every download: $(cat "$first/SHA256SUMS")"
(cd "$first" && sha256sum --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"

echo "-- nothing of the machine that built them: no build folder in a program, no link time"
tree=$(mktemp -d)
dpkg-deb -x "$first/velmora_${version}_amd64.deb" "$tree/deb"
mkdir -p "$tree/zip"
[ -z "$windows" ] || unzip -q "$first/velmora-$version-windows-x86_64.zip" -d "$tree/zip"
work=${VELMORA_RELEASE_WORK:-/tmp/velmora-release}
for program in "$tree"/deb/usr/bin/* $([ -z "$windows" ] || echo "$tree"/zip/*/*.exe) "$first/velmora-$version.html"; do
  if grep -qaF -e "$work" -e "$root" "$program"; then fail "$(basename "$program") holds the path $work or $root"; fi
done
# (The installer's header keeps the time NSIS's stub was built at, the same on every run.)
for program in $([ -z "$windows" ] || echo "$tree"/zip/*/*.exe); do
  stamp=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^Time\/Date\t\t*//p')
  [ "$stamp" = "Thu Jan  1 00:00:00 1970" ] || fail "$(basename "$program") carries the link time $stamp"
done
# The package's changelog and metadata carry this version, of its date.
date=$(git show HEAD:CMakeLists.txt | sed -n 's/^set(VELMORA_RELEASE_DATE \(.*\))$/\1/p')
changelog=$(zcat "$tree/deb/usr/share/doc/velmora/changelog.gz")
[ "$(sed -n 1p <<< "$changelog")" = "velmora ($version) unstable; urgency=medium" ] ||
  fail "the changelog does not begin with $version"
[[ "$(sed -n '/^ -- /{p;q}' <<< "$changelog")" == *"$(date -u -d "$date" '+%d %b %Y')"* ]] ||
  fail "the changelog's first entry is not of $date"
grep -qF "<release version=\"$version\" date=\"$date\">" "$tree/deb/usr/share/metainfo/org.velmora.Velmora.metainfo.xml" ||
  fail "the AppStream metadata do not carry $version of $date"
rm -rf "$tree"

echo "-- the Debian package"
bash tests/package_test.sh "$first/velmora_${version}_amd64.deb" || fail "the Debian package"

echo "-- the web edition: the page opened from disk in headless Chromium, held to the package's velmora-cli"
unpacked_deb=$(mktemp -d)
dpkg-deb -x "$first/velmora_${version}_amd64.deb" "$unpacked_deb"
/usr/bin/python3 tests/web_test.py "$first/velmora-$version.html" "$unpacked_deb/usr/bin/velmora-cli" \
  window/Unit1.cpp "$folder/screenshots/web" > "$folder/web.log" 2>&1 || { tail -n 30 "$folder/web.log"; fail "the web edition"; }
tail -n 1 "$folder/web.log"
rm -rf "$unpacked_deb"

# ---- Windows: the zip and the installer, under Wine in an X server ----------------------
if [ -n "$windows" ]; then
  cache=$(scripts/cache-folder)
  export WINEPREFIX=$cache/wine-window WINEARCH=win64 WINEDEBUG=-all
  # (Wine 10 complains on standard error without XDG_RUNTIME_DIR: see tests/cross_platforms.sh.)
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$cache/xdg-runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  fi
  # No .NET, no web engine, and no menu entries of the Linux desktop made from the Start menu's.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  screenshots=$folder/screenshots
  mkdir -p "$screenshots"
  server=''
  cleanup() {
    wineserver -k 2> /dev/null || true
    [ -n "$server" ] && kill "$server" 2> /dev/null
    wait 2> /dev/null || true
  }
  trap cleanup EXIT
  exec 3< <(Xvfb -noreset -screen 0 1280x1024x24 -nolisten tcp -displayfd 1 2> /dev/null)
  server=$!
  read -r -t 10 number <&3 || { fail "Xvfb did not start"; exit 1; }
  export DISPLAY=":$number"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX"
    partial=$WINEPREFIX.partial.$$
    rm -rf "$partial"
    WINEPREFIX=$partial wineboot --init > /dev/null 2>&1
    WINEPREFIX=$partial wineserver -w
    rm -rf "$WINEPREFIX"
    mv "$partial" "$WINEPREFIX"
  fi
  # The Quit button where it stands at 96 pixels per inch.
  ppi=96
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$ppi" /f > /dev/null 2>&1
  done
  source tests/clicks.sh

  # run_window NAME COMMAND...: COMMAND starts velmora.exe; its window must appear (a
  # screenshot NAME.png is taken), and a click on Quit must end it with exit code 0. When
  # COMMAND is `wine start` (which does not wait for a program started from a shortcut,
  # even with /wait), every Wine process must end instead.
  run_window() {
    local name=$1
    shift
    "$@" > "$folder/$name.log" 2>&1 &
    program=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
    if [ -z "$window" ]; then
      fail "$name: no window"
      kill "$program" 2> /dev/null || true
      wait "$program" 2> /dev/null || true
      return
    fi
    sleep 0.5
    import -window root "$screenshots/$name.png"
    click Quit 508 657 149 38
    if [ "$2" = start ]; then
      timeout 10 wineserver -w || fail "$name: still running 10 s after Quit"
      wait "$program" || fail "$name: wine start ended with $?"
    else
      expect_quit 10
    fi
    echo "$name: the window opened, Quit ended it"
  }

  echo "-- the zip"
  unpacked=$folder/zip
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  unzip -q "$first/velmora-$version-windows-x86_64.zip" -d "$unpacked"
  got=$(cd "$unpacked" && find . | LC_ALL=C sort | tr '\n' ' ')
  want="./ ./velmora-$version ./velmora-$version/LICENSE.txt ./velmora-$version/README.txt ./velmora-$version/velmora-cli.exe ./velmora-$version/velmora.exe "
  want=${want#./ }
  [ "$got" = ". $want" ] || fail "the zip holds $got"
  # Every entry at the commit's time (zip keeps it to two seconds).
  zipinfo -T "$first/velmora-$version-windows-x86_64.zip" | awk '/^[-d]/ { print $7 }' | sort -u > "$folder/zip-times"
  [ "$(cat "$folder/zip-times")" = "$(date -u -d "@$((epoch / 2 * 2))" +%Y%m%d.%H%M%S)" ] ||
    fail "the zip's entries are not all at the commit's time: $(cat "$folder/zip-times")"
  zipped=$unpacked/velmora-$version
  # The README and the licence, with Windows' line breaks.
  [ "$(head -n 1 "$zipped/README.txt")" = $'# Velmora\r' ] || fail "README.txt is not the README with CR LF line breaks"
  grep -q $'^Velmora is free to use, copy and share, without warranty.\r$' "$zipped/LICENSE.txt" ||
    fail "LICENSE.txt does not hold the licence: $(cat "$zipped/LICENSE.txt")"
  run_window zip-velmora-exe wine "$zipped/velmora.exe"
  cases=(
    '--convert|Ἐν ἀρχῇ ἦν ὁ λόγος,\nκαὶ ὁ λόγος ἦν πρὸς τὸν θεόν.\n|ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ,\nΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ.\n'
    '--convert --clean --spaces --crlf|Τῷ λόγῳ  ᾄδω!\nΟὗτος, ἦν.|ΤΩ ΛΟΓΩ ΑΔΩ \r\n ΟΥΤΟΣ ΗΝ'
  )
  for case in "${cases[@]}"; do
    IFS='|' read -r options text want <<< "$case"
    # shellcheck disable=SC2086  # the options are words
    got=$(printf "$text" | wine "$zipped/velmora-cli.exe" $options; echo .)
    got=${got%.}
    want=$(printf "$want"; echo .)
    want=${want%.}
    [ "$got" = "$want" ] || fail "velmora-cli.exe $options on $(printf '%q' "$text"): got $(printf '%q' "$got")"
  done
  wine "$zipped/velmora-cli.exe" --version | grep -qF "$version" || fail "velmora-cli.exe --version does not say $version"
  echo "velmora-cli.exe: converts, and says $version"

  echo "-- the installer"
  setup=$first/velmora-$version-windows-x86_64-setup.exe
  resources=$(x86_64-w64-mingw32-windres -i "$setup" -O rc) || true
  for want in "PRODUCTVERSION ${version//./, }, 0" "VALUE \"ProductVersion\", \"$version\"" 'VALUE "ProductName", "Velmora"' \
    '"The Velmora developers"' '103 14 /\* RT_GROUP_ICON \*/' 'Has 6 elements'; do
    grep -q -- "$want" <<< "$resources" || fail "the installer's resources lack $want"
  done
  # No administrator rights asked for (the manifest), and the 64-bit stubs.
  grep -qaF '<requestedExecutionLevel level="asInvoker"' "$setup" || fail "the installer asks for more than the user's rights"
  file "$setup" | grep -q 'PE32+ executable (GUI) x86-64' || fail "the installer is not a 64-bit program: $(file "$setup")"
  user=$(id -un)
  local_programs=$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs
  installed=$local_programs/Velmora
  shortcut="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
  key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
  if [ -e "$installed" ] || [ -e "$shortcut" ]; then
    echo "Velmora was installed in the Wine prefix already (a test stopped half-way); removing it first"
    rm -rf "$installed" "$shortcut"
    wine reg delete "$key" /f > /dev/null 2>&1 || true
  fi
  # The pages a user walks through: welcome, licence and folder (each in a screenshot), Next
  # and I Agree pressed with Enter; then the installer is stopped, and nothing is installed.
  wine "$setup" > /dev/null 2>&1 &
  pages=$!
  page=''
  for _ in $(seq 150); do
    page=$(xdotool search --onlyvisible --name '^Velmora Setup$' 2> /dev/null | head -1) || true
    [ -n "$page" ] && break
    sleep 0.2
  done
  if [ -z "$page" ]; then
    fail "the installer shows no window"
  else
    # A click in the page's picture makes the installer the active window (there is no window
    # manager to do so); Enter then presses the default button. Each page must differ from the
    # one before.
    previous=''
    for name in welcome licence folder; do
      shot=$screenshots/setup-$name.png
      for _ in $(seq 20); do
        sleep 0.5
        import -window root "$shot"
        [ -z "$previous" ] && break
        [ "$(compare -metric AE "$previous" "$shot" null: 2>&1 || true)" != 0 ] && break
      done
      [ -n "$previous" ] && [ "$(compare -metric AE "$previous" "$shot" null: 2>&1 || true)" = 0 ] &&
        fail "the installer did not go on to its $name page"
      previous=$shot
      if [ "$name" != folder ]; then
        xdotool mousemove --window "$page" 20 20 click 1
        sleep 0.3
        xdotool key Return
      fi
    done
  fi
  wineserver -k 2> /dev/null || true
  wait "$pages" 2> /dev/null || true
  [ ! -e "$installed" ] || fail "stopped on the folder page, the installer left $installed"

  status=0
  wine "$setup" /S || status=$?
  wineserver -w
  [ "$status" = 0 ] || fail "the installer ended with $status"
  for file in velmora.exe velmora-cli.exe README.txt LICENSE.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the installer did not put $file in %LOCALAPPDATA%\\Programs\\Velmora"
  done
  for file in velmora.exe velmora-cli.exe README.txt LICENSE.txt; do
    cmp -s "$installed/$file" "$zipped/$file" || fail "the installed $file is not the zip's"
  done
  [ -f "$shortcut" ] || fail "no Start menu shortcut"
  # A shortcut names its target in UTF-16 as well as in the local code page.
  grep -qaF 'Programs\Velmora\velmora.exe' "$shortcut" || fail "the shortcut does not point to the installed velmora.exe"

  query=$(wine reg query "$key" 2> /dev/null | tr -d '\r') || fail "no key $key"
  value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }' <<< "$query"; }
  dir='C:\users\'"$user"'\AppData\Local\Programs\Velmora'
  for pair in "DisplayName=Velmora" "DisplayVersion=$version" "Publisher=The Velmora developers" \
    "DisplayIcon=$dir\\velmora.exe,0" "InstallLocation=$dir" "UninstallString=\"$dir\\uninstall.exe\"" \
    "QuietUninstallString=\"$dir\\uninstall.exe\" /S" "NoModify=0x1" "NoRepair=0x1"; do
    name=${pair%%=*} want=${pair#*=}
    [ "$(value "$name")" = "$want" ] || fail "$name is $(value "$name"), not $want"
  done
  size_kb=$(( $(value EstimatedSize) ))
  files_kb=$(du -sk "$installed" | cut -f1)
  # The installer counts each file's size; du counts blocks.
  [ "$size_kb" -gt $((files_kb * 9 / 10)) ] && [ "$size_kb" -le "$files_kb" ] ||
    fail "EstimatedSize is $size_kb KB for $files_kb KB of files"
  echo "installed: the files, the shortcut, the entry (EstimatedSize $size_kb KB)"

  # From the Start menu, as a user starts it.
  run_window installed-velmora-exe wine start /unix "$shortcut"

  echo "-- the uninstaller, as Settings runs it"
  status=0
  wine "$installed/uninstall.exe" /S || status=$?
  # It copies itself away and goes on from there.
  wineserver -w
  [ "$status" = 0 ] || fail "the uninstaller ended with $status"
  [ ! -e "$installed" ] || fail "left behind: $(cd "$local_programs" && find Velmora | tr '\n' ' ')"
  [ ! -e "$shortcut" ] || fail "the shortcut is left behind"
  if wine reg query "$key" > /dev/null 2>&1; then fail "the key $key is left behind"; fi
  [ "$failures" = 0 ] && echo "uninstalled: nothing of it left"
  wineserver -k 2> /dev/null || true
  kill "$server" 2> /dev/null || true
  wait "$server" 2> /dev/null || true
  server=''
fi

echo "-- the source archive"
tarball=$first/velmora-$version.tar.gz
want=$(git ls-files --with-tree=HEAD | sed "s|^|velmora-$version/|" | sort)
got=$(tar -tzf "$tarball" | grep -v '/$' | sort)
[ "$got" = "$want" ] || fail "the source archive does not hold the commit's files: $(diff <(echo "$want") <(echo "$got") | head -5)"
empty=$(mktemp -d)
tar -xzf "$tarball" -C "$empty"
started=$SECONDS
# The README's first command (scripts/run) builds the program and starts it; here it is
# built, with velmora-cli, not started (through ccache with the test command's settings, which
# shares what the release built).
source scripts/ccache-env
if (cd "$empty/velmora-$version" && scripts/setup run && cmake --build build --target velmora velmora-cli) > "$folder/source.log" 2>&1; then
  got=$(printf 'ὁ λόγος' | "$empty/velmora-$version/build/cli/velmora-cli")
  [ "$got" = 'Ο ΛΟΓΟΣ' ] || fail "the velmora-cli built from the source archive gives $got"
  [ -x "$empty/velmora-$version/build/velmora" ] || fail "no velmora built from the source archive"
  echo "built from the source archive in an empty folder: $((SECONDS - started)) s"
else
  tail -n 30 "$folder/source.log"
  fail "the source archive does not build"
fi
rm -rf "$empty"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "release: the same bytes twice; every download installed and run as a user would"
