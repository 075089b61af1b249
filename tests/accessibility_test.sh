#!/usr/bin/env bash
# accessibility_test.sh VELMORA
# The real program in an X server, on a session's accessibility bus (AT-SPI), read and
# driven by tests/accessibility_test.py as a screen reader would, with no saved settings (a
# settings folder of its own).
set -euo pipefail
velmora=$1
here=$(dirname "${BASH_SOURCE[0]}")
settings=$(mktemp -d)
export XDG_CONFIG_HOME=$settings
exec 3< <(Xvfb -noreset -screen 0 1600x1200x24 -dpi 96 -nolisten tcp -displayfd 1 2>/dev/null)
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$settings"' EXIT
read -r -t 10 number <&3 || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
export VELMORA="$velmora" HERE="$here"
# A session bus of its own, which starts the accessibility bus and its registry on demand.
dbus-run-session -- bash -c '
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$VELMORA" 2>/dev/null & program=$!
  code=0
  /usr/bin/python3 "$HERE/accessibility_test.py" || code=$?
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  exit $code' 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry" >&2)
