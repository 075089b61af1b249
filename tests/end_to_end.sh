#!/usr/bin/env bash
# end_to_end.sh VELMORA OUTPUT_FOLDER
# The real program in a real X server, at 96 and at 120 pixels per inch: a passage goes on
# the clipboard from another program (xclip), Paste, Convert, Clean, Spaces and Copy are
# clicked with the mouse (xdotool) where the buttons stand at that density, the clipboard
# is read back, and Quit must end the program with exit code 0. Leaves a screenshot of
# each run in OUTPUT_FOLDER.
set -euo pipefail
velmora=$1 out=$2

passage=$'Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν·\nκαὶ θεὸς ἦν ὁ λόγος. Τῷ λόγῳ ᾄδω!\n'
expected=$'ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \r\n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ ΤΩ ΛΟΓΩ ΑΔΩ'

failures=0
fail() { echo "FAIL (${ppi} ppi): $*"; failures=$((failures + 1)); }

server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT

# The centre of a control designed at (left, top, width, height) for 120 pixels per inch.
centre() {
  awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" -v r="$ppi" \
    'function s(v) { return int(v * r / 120 + 0.5) } BEGIN { print s(l) + int(s(w) / 2), s(t) + int(s(h) / 2) }'
}

click() {  # click NAME LEFT TOP WIDTH HEIGHT
  local name=$1; shift
  read -r x y < <(centre "$@")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
}

for ppi in 96 120; do
  # The server keeps its resources between clients only with -noreset.
  exec 3< <(Xvfb -noreset -screen 0 1600x1200x24 -nolisten tcp -displayfd 1 2>/dev/null)
  server=$!
  read -r -t 10 number <&3 || { fail "Xvfb did not start"; continue; }
  export DISPLAY=":$number"
  echo "Xft.dpi: $ppi" | xrdb -nocpp -merge

  "$velmora" & program=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
  if [ -z "$window" ]; then
    fail "no window"
  else
    read -r left top width height < <(xwininfo -id "$window" |
      awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    want_size=$([ "$ppi" = 96 ] && echo "535 569" || echo "669 711")
    [ "$left $top" = "400 200" ] || fail "window at $left,$top"
    [ "$width $height" = "$want_size" ] || fail "client area ${width}x${height}, not ${want_size/ /x}"

    printf '%s' "$passage" | xclip -selection clipboard
    click Paste 16 225 138 36
    click Convert 505 225 150 37
    click Clean 173 656 137 35
    click Spaces 330 657 128 34
    import -window root "$out/velmora-${ppi}ppi.png"
    click Copy 27 656 128 35
    got=$(xclip -o -selection clipboard; echo .)
    got=${got%.}
    [ "$got" = "$expected" ] || fail "clipboard holds $(printf '%q' "$got")"

    click Quit 508 657 149 38
  fi
  code=0
  for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program" 2>/dev/null; then
    fail "still running after Quit"
    kill "$program"
  fi
  wait "$program" || code=$?
  [ "$code" = 0 ] || fail "exit code $code"

  kill "$server"; wait "$server" 2>/dev/null || true; server=
  exec 3<&-
  echo "${ppi} ppi: done"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
