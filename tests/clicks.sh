# Clicking the window's controls as a person would, for the end-to-end tests (sourced).
# Needs $ppi (the screen's pixels per inch) and $window (the program's X window).

# The centre of a control designed at (left, top, width, height) for 120 pixels per inch.
centre() {
  awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" -v r="${click_ppi:-$ppi}" \
    'function s(v) { return int(v * r / 120 + 0.5) } BEGIN { print s(l) + int(s(w) / 2), s(t) + int(s(h) / 2) }'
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
