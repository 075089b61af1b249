#!/usr/bin/env bash
# end_to_end.sh VELMORA OUTPUT_FOLDER [VELMORA_CLI]
# The real program in a real X server. A passage goes on the clipboard from another program
# (xclip); Paste, Convert, Clean, Spaces and Copy are clicked with the mouse (xdotool) where
# the buttons stand at that density; the clipboard is read back with LF line breaks; Quit
# must end the program with exit code 0. Runs:
#   - 96 and 120 pixels per inch on a large screen with no window manager: the window's
#     frame at 400,200 and its client area as designed;
#   - 96 pixels per inch on a 1366x768 laptop screen and 192 on 1920x1200, under openbox so
#     that the window has a frame: all of the frame on the screen, as near 400,200 as fits;
#     Ctrl+Z right after clicking Convert, then Ctrl+Y; on the laptop screen also a clipboard
#     whose holder does not answer (xclip stopped), which must leave both areas as they were;
#   - 144 and 192 pixels per inch on the 1366x768 screen, where the window at that density
#     would be taller than the screen: it is made just small enough to fit, and every button
#     is clicked where it then stands, Help and Clear too;
#   - a Greek desktop (LANG=el_GR.UTF-8): the captions and the text areas' context menu in
#     Greek, in a screenshot;
#   - the Codex style chosen with the keyboard (Alt+S to the style box, Down; Custom… opened
#     with End and closed with Escape, which leaves the Codex), Convert pressed from the
#     keyboard: the clipboard after Copy must hold what VELMORA_CLI --style=codex makes of the
#     passage; started again, the program must still convert in the Codex, from its settings.
# Each run starts with no saved settings (a settings folder of its own, XDG_CONFIG_HOME).
# Also the command line: --help, --version, a wrong option, Qt's own options, and --help in
# Greek where LANGUAGE or LANG ask for it. Leaves a screenshot of each run in OUTPUT_FOLDER.
# Usage: end_to_end.sh VELMORA OUTPUT_FOLDER [VELMORA_CLI]  (without it, no Codex run)
set -euo pipefail
velmora=$1 out=$2 cli=${3:-}

passage=$'Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν·\nκαὶ θεὸς ἦν ὁ λόγος. Τῷ λόγῳ ᾄδω!\n'
converted=$'ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ, ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ·\nΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ. ΤΩ ΛΟΓΩ ΑΔΩ!\n'
expected=$'ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ ΤΩ ΛΟΓΩ ΑΔΩ'

failures=0
run=command-line
fail() { echo "FAIL ($run): $*"; failures=$((failures + 1)); }

# The command line, no display needed.
code=0; text=$(DISPLAY= "$velmora" --help) || code=$?
[ "$code" = 0 ] && [[ $text == *"Usage: velmora"*"--version"* ]] || fail "--help: exit $code, $text"
code=0; text=$(DISPLAY= "$velmora" --version) || code=$?
[ "$code" = 0 ] && [[ $text == "velmora "[0-9]* ]] || fail "--version: exit $code, $text"
code=0; text=$(DISPLAY= "$velmora" --bogus 2>&1) || code=$?
[ "$code" = 2 ] && [[ $text == *bogus* ]] || fail "--bogus: exit $code, $text"
code=0; text=$(DISPLAY= "$velmora" -style Fusion -stylesheet=contrast.qss -reverse --version 2>&1) || code=$?
[ "$code" = 0 ] && [[ $text == "velmora "[0-9]* ]] || fail "Qt's options with --version: exit $code, $text"
code=0; text=$(DISPLAY= "$velmora" -styles 2>&1) || code=$?
[ "$code" = 2 ] || fail "-styles, not one of Qt's: exit $code, $text"
# The language: LANGUAGE first, then LANG; C is English.
for setting in "LANGUAGE=el LANG=C" "LANGUAGE= LANG=el_GR.UTF-8" "LANGUAGE= LANG=C"; do
  text=$(env -u LC_ALL -u LC_MESSAGES $setting DISPLAY= "$velmora" --help | head -1)
  case $setting in
    *el*) [ "$text" = "Χρήση: velmora [επιλογές]" ] || fail "--help under $setting: $text" ;;
    *) [ "$text" = "Usage: velmora [options]" ] || fail "--help under $setting: $text" ;;
  esac
done

server= wm= holder=
settings=$(mktemp -d)
cleanup() {
  [ -n "$holder" ] && { kill -CONT "$holder"; kill "$holder"; } 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$settings"
}
trap cleanup EXIT

# A settings folder of the program's own, empty: no style saved.
fresh_settings() {
  rm -rf "$settings"
  mkdir -p "$settings"
  export XDG_CONFIG_HOME=$settings
}

# press and the controls' places
source "$(dirname "${BASH_SOURCE[0]}")/clicks.sh"
paste() { press Paste; }
convert() { press Convert; }
copy() { press Copy; }
clean() { press Clean; }
spaces() { press Spaces; }
quit() { press Quit; }
help_button() { press Help; }
clear_input() { press Clear; }

clipboard() { xclip -o -selection clipboard 2>/dev/null; echo .; }

check_clipboard() {  # check_clipboard EXPECTED WHAT
  local got
  got=$(clipboard); got=${got%.}
  [ "$got" = "$1" ] || fail "$2: the clipboard holds $(printf '%q' "$got")"
}

# run PPI WIDTH HEIGHT openbox|none [fitted]
run() {
  ppi=$1 local_width=$2 local_height=$3 manager=$4 fit=${5:-}
  run="${ppi} ppi, ${local_width}x${local_height}, $manager"
  fresh_settings
  # The server keeps its resources between clients only with -noreset.
  exec 3< <(Xvfb -noreset -screen 0 "${local_width}x${local_height}x24" -dpi "$ppi" -nolisten tcp -displayfd 1 2>/dev/null)
  server=$!
  read -r -t 10 number <&3 || { fail "Xvfb did not start"; return; }
  export DISPLAY=":$number"
  echo "Xft.dpi: $ppi" | xrdb -nocpp -merge
  if [ "$manager" = openbox ]; then
    openbox --sm-disable > /dev/null 2>&1 & wm=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  fi

  "$velmora" & program=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
  if [ -z "$window" ]; then
    fail "no window"
    kill "$program" 2>/dev/null || true
  else
    sleep 2  # the window manager frames the window, the window keeps on the screen
    read -r left top width height < <(xwininfo -id "$window" |
      awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    want_size=$(awk -v r="$ppi" 'function even(x, f) { f = int(x); return x - f > 0.5 || (x - f == 0.5 && f % 2) ? f + 1 : f }
      BEGIN { print even(669 * r / 120), even(711 * r / 120) }')  # the design's 669 x 711 at this density
    click_ppi=$ppi
    if [ "$fit" = fitted ]; then
      # Too tall for the screen at this density: just small enough to fit, in proportion.
      ((width * 711 - height * 669 <= 1380 && height * 669 - width * 711 <= 1380)) ||
        fail "client area ${width}x${height}, not in the window's proportions"
      ((height < ${want_size#* })) || fail "client area ${width}x${height}: not made smaller to fit"
      click_ppi=$(awk -v w="$width" 'BEGIN { print w * 120 / 669 }')
      echo "  fitted: client area ${width}x${height} (${want_size/ /x} at $ppi ppi), as at $click_ppi ppi"
    else
      [ "$width $height" = "$want_size" ] || fail "client area ${width}x${height}, not ${want_size/ /x}"
    fi
    if [ "$manager" = openbox ]; then
      # The frame: left, right, top and bottom around the client area.
      read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{ print $3, $4, $5, $6 }')
      [ -n "$fb" ] || fail "no frame"
      fx=$((left - fl)) fy=$((top - ft)) fw=$((width + fl + fr)) fh=$((height + ft + fb))
      echo "  frame ${fw}x${fh} at $fx,$fy on ${local_width}x${local_height}"
      ((fx >= 0 && fy >= 0 && fx + fw <= local_width && fy + fh <= local_height)) || fail "frame ${fw}x${fh} at $fx,$fy is not all on the screen"
      want_y=$((200 + fh <= local_height ? 200 : local_height - fh))
      want_x=$((400 + fw <= local_width ? 400 : local_width - fw))
      [ "$fx,$fy" = "$want_x,$want_y" ] || fail "frame at $fx,$fy, not $want_x,$want_y"
    else
      [ "$left $top" = "400 200" ] || fail "window at $left,$top"
    fi

    printf '%s' "$passage" | xclip -selection clipboard
    paste
    convert
    if [ "$manager" = openbox ]; then
      # Ctrl+Z right after Convert, the button having the focus, takes back what Convert
      # wrote; Ctrl+Y writes it again.
      xdotool key --clearmodifiers ctrl+z; sleep 0.3
      copy
      check_clipboard "" "Ctrl+Z after Convert"
      xdotool key --clearmodifiers ctrl+y; sleep 0.3
      copy
      check_clipboard "$converted" "Ctrl+Y after it"
    fi
    clean
    spaces
    import -window root "$out/velmora-${ppi}ppi-${local_width}x${local_height}.png"
    copy
    check_clipboard "$expected" "Copy"  # LF line breaks, no CR

    if [ "$manager" = openbox ] && [ "$ppi" = 96 ]; then
      # A clipboard whose holder does not answer: Paste says so and changes nothing.
      printf 'λόγος' | xclip -selection clipboard -quiet > /dev/null 2>&1 & holder=$!
      sleep 0.5
      kill -STOP "$holder"
      start=$(date +%s.%N)
      paste
      box=
      for _ in $(seq 300); do  # the message box: titled as the program's file, not its window
        box=$(xdotool search --onlyvisible --name '^velmora$' 2>/dev/null | grep -vx "$window" | head -1) || true
        [ -n "$box" ] && break
        sleep 0.1
      done
      echo "  Paste with a clipboard that does not answer: the message after $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s"
      if [ -z "$box" ]; then
        fail "no message for a clipboard that does not answer"
      else
        import -window root "$out/velmora-clipboard-not-read.png"
        xdotool key Return; sleep 0.3  # the message box has the focus
      fi
      kill -CONT "$holder"; kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; holder=
      copy
      check_clipboard "$expected" "after a clipboard that did not answer, the output"
      convert; clean; spaces; copy
      check_clipboard "$expected" "after a clipboard that did not answer, the input"
    fi

    if [ "$fit" = fitted ]; then
      # Help and Clear, where they stand now: the Help box opens; Clear empties the input,
      # so that Convert and Copy then leave the clipboard empty.
      help_button
      box=
      for _ in $(seq 50); do
        box=$(xdotool search --onlyvisible --name '^velmora$' 2>/dev/null | grep -vx "$window" | head -1) || true
        [ -n "$box" ] && break
        sleep 0.1
      done
      if [ -z "$box" ]; then fail "no Help box"; else import -window root "$out/velmora-help-${ppi}ppi-${local_width}x${local_height}.png"; xdotool key Return; sleep 0.3; fi
      clear_input; convert; copy
      check_clipboard "" "Clear, Convert, Copy"
    fi

    quit
  fi
  expect_quit 5

  if [ -n "$wm" ]; then kill "$wm"; wait "$wm" 2>/dev/null || true; wm=; fi
  kill "$server"; wait "$server" 2>/dev/null || true; server=
  exec 3<&-
  echo "$run: done"
}

run 96 1600 1200 none
run 120 1600 1200 none
run 96 1366 768 openbox
run 192 1920 1200 openbox
run 144 1366 768 openbox fitted
run 192 1366 768 openbox fitted

# A Greek desktop: the captions and the context menu of the text areas in Greek.
run="Greek desktop"
fresh_settings
exec 3< <(Xvfb -noreset -screen 0 1366x900x24 -dpi 120 -nolisten tcp -displayfd 1 2>/dev/null)
server=$!
read -r -t 10 number <&3 || fail "Xvfb did not start"
export DISPLAY=":$number"
echo "Xft.dpi: 120" | xrdb -nocpp -merge
openbox --sm-disable > /dev/null 2>&1 & wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=el_GR.UTF-8 "$velmora" 2>/dev/null & program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
if [ -z "$window" ]; then
  fail "no window"
  kill "$program" 2>/dev/null || true
else
  sleep 2
  ppi=120
  read -r x y < <(centre $(control_geometry MemoAccented))
  xdotool mousemove --window "$window" "$x" "$y" click 3
  sleep 0.5
  import -window root "$out/velmora-greek.png"
  xdotool key Escape; sleep 0.3
  click_ppi=$ppi
  quit
fi
expect_quit 5
kill "$wm" "$server" 2>/dev/null; wait "$wm" "$server" 2>/dev/null || true; wm= server=
exec 3<&-
echo "$run: done (screenshot $out/velmora-greek.png)"

# The Codex chosen with the keyboard, and kept by the settings for the next start.
run="Codex from the keyboard"
if [ -z "$cli" ]; then
  echo "$run: left out (no velmora-cli given)"
else
  fresh_settings
  codex=$(printf '%s' "$passage" | "$cli" --style=codex; echo .)
  codex=${codex%.}
  [ "$codex" != "$converted" ] || fail "velmora-cli --style=codex gives the bare capitals"
  exec 3< <(Xvfb -noreset -screen 0 1366x900x24 -dpi 120 -nolisten tcp -displayfd 1 2>/dev/null)
  server=$!
  read -r -t 10 number <&3 || fail "Xvfb did not start"
  export DISPLAY=":$number"
  echo "Xft.dpi: 120" | xrdb -nocpp -merge
  openbox --sm-disable > /dev/null 2>&1 & wm=$!
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  ppi=120 click_ppi=120
  for start in first again; do
    "$velmora" & program=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
    if [ -z "$window" ]; then
      fail "no window ($start)"
      kill "$program" 2>/dev/null || true
    else
      sleep 2
      printf '%s' "$passage" | xclip -selection clipboard
      paste
      if [ "$start" = first ]; then
        # Alt+S to the style box, Down to the Codex; End to Custom…, whose dialog Escape
        # closes, the Codex kept; Shift+Tab to Convert, Enter.
        xdotool key --clearmodifiers alt+s; sleep 0.3
        xdotool key Down; sleep 0.3
        xdotool key End; sleep 1
        dialog=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -vx "$window" | head -1) || true
        if [ -z "$dialog" ]; then
          fail "Custom… opened no dialog"
        else
          import -window root "$out/velmora-custom-style.png"
          xdotool key Escape; sleep 0.5
          xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable && fail "Escape left the dialog open"
        fi
        xdotool key --clearmodifiers shift+Tab; sleep 0.3
        xdotool key Return; sleep 0.5
      else
        convert
      fi
      import -window root "$out/velmora-codex-$start.png"
      copy
      check_clipboard "$codex" "Codex ($start start), Convert, Copy"
      quit
    fi
    expect_quit 5
    if [ "$start" = first ]; then
      grep -qx 'style=codex' "$settings/Velmora/Velmora.conf" ||
        fail "the settings do not say style=codex: $(cat "$settings/Velmora/Velmora.conf" 2>&1)"
    fi
  done
  kill "$wm" "$server" 2>/dev/null; wait "$wm" "$server" 2>/dev/null || true; wm= server=
  exec 3<&-
  echo "$run: done (screenshots $out/velmora-codex-first.png, $out/velmora-codex-again.png)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
