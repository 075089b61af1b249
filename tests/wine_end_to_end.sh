#!/usr/bin/env bash
# wine_end_to_end.sh VELMORA_EXE VELMORA_CLI WINDOW_TESTS_EXE OUTPUT_FOLDER
# The Windows program under Wine in a real X server, at 96 and at 120 pixels per inch
# (Wine's LogPixels): first the window's Qt tests (WINDOW_TESTS_EXE), then the real
# velmora.exe driven as a person would: a polytonic passage goes on the clipboard from
# another program (xclip), Paste, Convert, Clean and Spaces are clicked with the mouse
# (xdotool) where the buttons stand at that density, Help opens its box and the box is
# closed, Copy is clicked, and the clipboard must hold what VELMORA_CLI (the Linux build)
# makes of the passage; at 96 ppi, Paste from a clipboard whose holder does not answer must
# say so and change neither area; at 120 ppi, the Codex chosen with the keyboard (Alt+S to the
# style box, Down) and Convert pressed from it (Shift+Tab, Enter) must give what VELMORA_CLI
# --style=codex makes of the passage, and the registry must keep the style for the next start;
# Quit must end the program with exit code 0. Leaves in OUTPUT_FOLDER a screenshot of each run
# with the text in the areas, and one with the Help box, and the window tests' logs.
#
# The window keeps its settings in the registry (HKEY_CURRENT_USER\Software\Velmora): the
# window tests and each start of the program begin without that key, and none is left behind.
#
# The Wine prefix is made once, quietly, in the cache folder (scripts/cache-folder); no Wine
# process is left running at the end.
set -euo pipefail
# A command that fails where nothing expects it ends the test: it says which (and, in a
# function, cleanup says that it stopped).
trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND (exit $?)" >&2' ERR
export LC_ALL=C.UTF-8
exe=$(realpath "$1") cli=$(realpath "$2") window_tests=$(realpath "$3") out=$(realpath "$4")

cache=$("$(dirname "$0")/../scripts/cache-folder")
export WINEPREFIX=$cache/wine-window WINEARCH=win64 WINEDEBUG=-all
# (Wine 10 complains on standard error without XDG_RUNTIME_DIR: see tests/cross_platforms.sh.)
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$cache/xdg-runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
# No .NET and no web engine: the prefix is made without asking to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Where the window keeps its settings.
settings_key='HKCU\Software\Velmora'

# Decomposed letters (a letter and its combining marks), the printed letter forms (curled
# beta, theta and phi, lunate sigma and epsilon) and the final sigma among the precomposed
# ones, on four lines with a lone LF and a CR LF, punctuation and digits.
passage=$'Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν·\nκαὶ θεὸς ἦν ὁ λόγος. Τῷ λόγῳ ᾄδω!\r\n'
passage+=$'\u039f\u03c5\u0314\u0342\u03c4\u03bf\u03c2 \u03b7\u0313\u0342\u0345\u03bd (1,2) \u1f00\u0301\u03c1\u03c7\u1fc7\u2014 \u1f59\u03b9\u1f79\u03c2.\n'
passage+=$'\u03d0\u03b9\u03d1\u03bb\u03af\u03bf\u03bd \u03d5\u03c9\u03c4\u03cc\u03f2 \u03f5\u1f30\u03c2 \u03f9\u03a4\u0391\u03a5\u03a1\u039f\u039d\n'
# Copy hands the text to Windows with CR LF line breaks; Wine's bridge to the X clipboard
# gives it to X programs with LF ones, as velmora-cli writes them.
expected=$(printf '%s' "$passage" | "$cli" --convert --clean --spaces; echo .)
expected=${expected%.}
codex=$(printf '%s' "$passage" | "$cli" --style=codex; echo .)
codex=${codex%.}

failures=0
fail() { echo "FAIL (${ppi} ppi): $*"; failures=$((failures + 1)); }

server='' holder=''
cleanup() {
  local status=$?
  [ "$status" = 0 ] || echo "wine_end_to_end.sh: stopped with exit code $status" >&2
  [ -n "$holder" ] && { kill -CONT "$holder"; kill "$holder"; } 2>/dev/null
  [ -f "$WINEPREFIX/system.reg" ] && { wine reg delete "$settings_key" /f > /dev/null 2>&1 || true; }
  wineserver -k 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT

start_x() {
  # The server keeps its resources between clients only with -noreset.
  exec 3< <(Xvfb -noreset -screen 0 1600x1200x24 -nolisten tcp -displayfd 1 2>/dev/null)
  server=$!
  read -r -t 10 number <&3 || return 1
  export DISPLAY=":$number"
}

stop_x() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
  exec 3<&-
}

# The program is one file: it needs no DLL that Windows does not have, and carries its
# icon, manifest and version.
ppi=-
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
if x86_64-w64-mingw32-objdump -p "$exe" | grep 'DLL Name' | grep -iE 'qt6|libstdc|libgcc|pthread'; then
  fail "velmora.exe needs the DLLs above"
fi
resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc) || true
for want in '"MAINICON" 14 /\* RT_GROUP_ICON \*/' 'Has 6 elements' "VALUE \"FileVersion\", \"$version\"" \
  "VALUE \"ProductVersion\", \"$version\"" "FILEVERSION ${version//./, }, 0" 'RT_MANIFEST' \
  'version=""'"$version"'.0""' 'Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
  'requestedExecutionLevel level=""asInvoker""' 'WindowsSettings"">true</dpiAware>'; do
  grep -q -- "$want" <<< "$resources" || fail "the resources lack $want"
done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX"
  start_x || { echo "Xvfb did not start"; exit 1; }
  partial=$WINEPREFIX.partial.$$
  rm -rf "$partial"
  WINEPREFIX=$partial wineboot --init > /dev/null 2>&1
  WINEPREFIX=$partial wineserver -w
  stop_x
  rm -rf "$WINEPREFIX"
  mv "$partial" "$WINEPREFIX"
fi

# press and the controls' places
source "$(dirname "${BASH_SOURCE[0]}")/clicks.sh"

# The passage on the clipboard: xclip serves it once it owns the selection, and Wine takes
# note of the new owner a moment later.
offer_passage() {
  printf '%s' "$passage" | xclip -selection clipboard
  for _ in $(seq 50); do
    [ "$(xclip -o -selection clipboard 2>/dev/null; echo .)" = "$passage." ] && break
    sleep 0.1
  done
  sleep 0.5
}

# No saved settings: the program's key goes from the registry (a key that is not there is fine).
forget_settings() {
  wine reg delete "$settings_key" /f > /dev/null 2>&1 || true
  if wine reg query "$settings_key" > /dev/null 2>&1; then fail "the registry still holds $settings_key"; fi
}

# box TRIES: a box the program opens in front of its window (titled with the program's name),
# looked for TRIES times, 0.2 s apart; nothing when none comes.
box() {
  local found='' candidate
  for _ in $(seq "$1"); do
    for candidate in $(xdotool search --onlyvisible --name '^velmora$' 2>/dev/null); do
      [ "$candidate" != "$window" ] && found=$candidate
    done
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

# close BOX KEY: a click in the box makes it the active window (there is no window manager to
# do so), then KEY closes it; fails when it stays open.
close() {
  xdotool mousemove --window "$1" 20 20 click 1
  sleep 0.3
  xdotool key "$2"
  for _ in $(seq 30); do xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
  if xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; then fail "a box stays open after $2"; fi
}

# expect_clipboard WHAT: after a click on Copy, the clipboard must hold the expected text.
expect_clipboard() {
  local got
  press Copy
  got=$(xclip -o -selection clipboard; echo .)
  got=${got%.}
  [ "$got" = "$expected" ] || fail "$1: the clipboard holds $(printf '%q' "$got"), not $(printf '%q' "$expected")"
}

geometry() {  # geometry WINDOW: left top width height of its X window
  xwininfo -id "$1" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

for ppi in 96 120; do
  start_x || { fail "Xvfb did not start"; continue; }
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    # (Wine's server now and then drops a client as it starts: a second try.)
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$ppi" /f > /dev/null 2>&1 ||
      { sleep 1; wine reg add "$key" /v LogPixels /t REG_DWORD /d "$ppi" /f > /dev/null 2>&1; } ||
      fail "the density could not be set in $key"
  done

  # The window's tests, at this density: the window's and the text-area contract on TMemo.
  # Qt Test writes to the debugger's channel under Wine, which Wine's debugstr channel shows.
  # A window manager while they run: without one, Wine takes two seconds to make a window
  # active, and many tests wait for that.
  openbox > /dev/null 2>&1 & manager=$!
  forget_settings
  code=0
  WINEDEBUG=-all,+debugstr wine "$window_tests" > /dev/null 2> "$out/window_tests-${ppi}ppi.raw" || code=$?
  kill "$manager" 2> /dev/null || true
  wait "$manager" 2> /dev/null || true
  sed -n 's/^[0-9a-f]*:[a-z]*:debugstr:OutputDebugString[AW] L\{0,1\}"\(.*\)"$/\1/p' "$out/window_tests-${ppi}ppi.raw" |
    sed 's/\\n/\n/g' | grep -v '^$' > "$out/window_tests-${ppi}ppi.txt" || true
  if [ "$code" != 0 ]; then
    grep -E '^(FAIL|   Loc|Totals)' "$out/window_tests-${ppi}ppi.txt" || true
    fail "window tests: exit code $code"
  fi
  grep 'is drawn in' "$out/window_tests-${ppi}ppi.txt" | sed "s/^[^)]*) /${ppi} ppi: /" || true
  grep '^Totals' "$out/window_tests-${ppi}ppi.txt" | sed "s/^/${ppi} ppi: window tests: /" || true

  # The real program.
  forget_settings
  wine "$exe" > /dev/null 2>&1 & program=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
  if [ -z "$window" ]; then
    fail "no window"
  else
    read -r left top width height < <(geometry "$window")
    want_size=$([ "$ppi" = 96 ] && echo "535 569" || echo "669 711")
    # The X window is the client area; Wine puts the frame's top-left corner at 400, 200 and
    # the caption between it and the client area.
    caption=$((top - 200))
    [ "$left" = 400 ] && [ "$caption" -gt 0 ] && [ "$caption" -le $((40 * ppi / 96)) ] ||
      fail "client area at $left,$top, not below a frame at 400,200"
    [ "$width $height" = "$want_size" ] || fail "client area ${width}x${height}, not ${want_size/ /x}"
    echo "${ppi} ppi: client area ${width}x${height} at $left,$top"

    offer_passage
    press Paste
    press Convert
    press Clean
    press Spaces
    import -window root "$out/velmora-exe-${ppi}ppi.png"

    # Help: a box in front of the window, closed with Esc.
    press Help
    help=$(box 50)
    if [ -z "$help" ]; then
      fail "no Help box"
    else
      sleep 0.3
      import -window root "$out/velmora-exe-${ppi}ppi-help.png"
      close "$help" Escape
    fi

    expect_clipboard "Copy"

    if [ "$ppi" = 96 ]; then
      # A clipboard whose holder does not answer (stopped before anything reads it): Wine
      # offers its text to Windows programs, but the text never comes. Paste says so in a
      # box and leaves both areas as they are.
      printf 'λόγος' | xclip -selection clipboard -quiet > /dev/null 2>&1 & holder=$!
      sleep 1  # for Wine to learn what the new holder offers
      kill -STOP "$holder"
      press Paste
      message=$(box 100)
      if [ -z "$message" ]; then
        fail "no message for a clipboard that does not answer"
      else
        import -window root "$out/velmora-exe-clipboard-not-read.png"
        close "$message" Return
      fi
      kill -CONT "$holder"; kill "$holder" 2> /dev/null || true; wait "$holder" 2> /dev/null || true; holder=
      expect_clipboard "after a clipboard that did not answer, the output"
      press Convert
      press Clean
      press Spaces
      expect_clipboard "after a clipboard that did not answer, the input"
    fi

    if [ "$ppi" = 120 ]; then
      # The Codex from the keyboard, on the passage that the input still holds: Alt+S to the
      # style box, Down; Shift+Tab to Convert, Enter.
      xdotool key --clearmodifiers alt+s; sleep 0.3
      xdotool key Down; sleep 0.3
      xdotool key --clearmodifiers shift+Tab; sleep 0.3
      xdotool key Return; sleep 0.5
      import -window root "$out/velmora-exe-codex.png"
      press Copy
      got=$(xclip -o -selection clipboard; echo .)
      got=${got%.}
      [ "$got" = "$codex" ] || fail "the Codex from the keyboard: the clipboard holds $(printf '%q' "$got"), not $(printf '%q' "$codex")"
    fi

    press Quit
  fi
  expect_quit 10

  if [ "$ppi" = 120 ]; then
    # Kept in the registry in the core's words, and read at the next start: the Codex again.
    saved=$(wine reg query 'HKCU\Software\Velmora\Velmora' /v style 2> /dev/null | tr -d '\r') || true
    grep -q 'style.*REG_SZ.*codex' <<< "$saved" || fail "the registry does not hold style=codex: $saved"
    wine "$exe" > /dev/null 2>&1 & program=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
    if [ -z "$window" ]; then
      fail "no window at the second start"
    else
      offer_passage
      press Paste
      press Convert
      press Copy
      got=$(xclip -o -selection clipboard; echo .)
      got=${got%.}
      [ "$got" = "$codex" ] || fail "the Codex at the second start: the clipboard holds $(printf '%q' "$got")"
      press Quit
    fi
    expect_quit 10
    forget_settings
  fi

  stop_x
  echo "${ppi} ppi: done"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
