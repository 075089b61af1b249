#!/usr/bin/env bash
# check_manual.sh PAGE VERSION
# The page as man shows it, in a UTF-8 and in the C locale at two widths: groff and man
# must print no warning, the page must have its sections and show VERSION, and lexgrog
# must read its NAME.
set -euo pipefail
page=$1 version=$2
status=0
for locale in C.UTF-8 C; do
  for width in 80 60; do
    warnings=$(LC_ALL=$locale MANWIDTH=$width man --warnings -l "$page" 2>&1 > /dev/null) || status=$?
    if [ -n "$warnings" ]; then
      echo "FAIL: $page in $locale at $width columns:"
      echo "$warnings"
      status=1
    fi
  done
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> /dev/null)
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' 'SEE ALSO'; do
  grep -q "^$section\$" <<< "$text" || { echo "FAIL: $page has no $section section"; status=1; }
done
grep -q "Velmora $version" <<< "$text" || { echo "FAIL: $page does not show the version $version"; status=1; }
lexgrog "$page" > /dev/null || { echo "FAIL: lexgrog cannot read the NAME of $page"; status=1; }
[ "$status" = 0 ] && echo "$page: no warnings"
exit "$status"
