#!/usr/bin/env bash
# translations_test.sh LUPDATE SOURCE_DIR CATALOGUE... -- SOURCE...
# Each catalogue is complete and current: lupdate, run over the window's sources into a copy
# of it, finds no text without its translation (unfinished), none that the sources no longer
# have (vanished, obsolete), and changes nothing in it.
set -euo pipefail
lupdate=$1 root=$2; shift 2
catalogues=()
while [ "$1" != -- ]; do catalogues+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for catalogue in "${catalogues[@]}"; do
  copy="$work/$(basename "$catalogue")"
  cp "$catalogue" "$copy"
  "$lupdate" -silent -I "$root" -locations none "$@" -ts "$copy"
  if grep -nE 'type="(unfinished|vanished|obsolete)"' "$copy"; then
    echo "FAIL: $(basename "$catalogue"): texts above are untranslated or no longer in the sources"
    echo "      (cmake --build build --target update_translations, then translate them)"
    failures=$((failures + 1))
  elif ! diff -u "$catalogue" "$copy"; then
    echo "FAIL: $(basename "$catalogue") is not as lupdate writes it (cmake --build build --target update_translations)"
    failures=$((failures + 1))
  else
    echo "$(basename "$catalogue"): $(grep -c '<message' "$copy") texts, every one translated"
  fi
done
exit "$failures"
