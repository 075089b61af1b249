# Clicking the window's controls as a person would, for the end-to-end tests (sourced).
# Needs $ppi (the screen's pixels per inch) and $window (the program's X window); where the
# window was made smaller to fit its screen, $click_ppi is the density it was made for.

clicks_ui="$(dirname "${BASH_SOURCE[0]}")/../window/Unit1.ui"

# The geometry of control NAME as the window's description has it at 120 pixels per inch:
# left, top, width, height.
control_geometry() {
  awk -v name="$1" '
    $0 ~ "<widget class=\"[A-Za-z]+\" name=\"" name "\">" { found = 1 }
    found && /<x>/ { gsub(/[^0-9]/, ""); x = $0 }
    found && /<y>/ { gsub(/[^0-9]/, ""); y = $0 }
    found && /<width>/ { gsub(/[^0-9]/, ""); w = $0 }
    found && /<height>/ { gsub(/[^0-9]/, ""); h = $0; print x, y, w, h; exit }' "$clicks_ui"
}

# The centre of a control designed at (left, top, width, height) for 120 pixels per inch.
centre() {
  awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" -v r="${click_ppi:-$ppi}" \
    'function s(v) { return int(v * r / 120 + 0.5) } BEGIN { print s(l) + int(s(w) / 2), s(t) + int(s(h) / 2) }'
}

# press CAPTION: clicks the button of that caption (as the window's description names it).
press() {
  local name
  case $1 in
    Paste | Clear | Convert | Copy | Quit) name=Button$1 ;;
    *) name=$1 ;;
  esac
  local place
  place=$(control_geometry "$name")
  [ -n "$place" ] || { echo "no control $name in $clicks_ui" >&2; return 1; }
  # shellcheck disable=SC2086
  click "$1" $place
}

click() {  # click NAME LEFT TOP WIDTH HEIGHT
  local name=$1; shift
  read -r x y < <(centre "$@")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.4
}

# After Quit: the program $program must end within SECONDS, with exit code 0 (sourcing scripts
# define fail).
expect_quit() {  # expect_quit SECONDS
  local code=0
  for _ in $(seq $(($1 * 10))); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program" 2>/dev/null; then
    fail "still running after Quit"
    kill "$program"
  fi
  wait "$program" || code=$?
  [ "$code" = 0 ] || fail "exit code $code"
}
