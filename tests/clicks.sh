# Clicking the window's controls as a person would, for the end-to-end tests (sourced).
# Needs $ppi (the screen's pixels per inch) and $window (the program's X window).

# The centre of a control designed at (left, top, width, height) for 120 pixels per inch.
centre() {
  awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" -v r="$ppi" \
    'function s(v) { return int(v * r / 120 + 0.5) } BEGIN { print s(l) + int(s(w) / 2), s(t) + int(s(h) / 2) }'
}

click() {  # click NAME LEFT TOP WIDTH HEIGHT
  local name=$1; shift
  read -r x y < <(centre "$@")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.4
}
