#!/usr/bin/env bash
# translations_test.sh LUPDATE GENERATE_PROJECT PROJECT_FOLDER CATALOGUE...
# Each catalogue is complete and current: lupdate, reading what `update_translations` reads
# (the lupdate project that Qt's qt_add_lupdate wrote for the window's library into
# PROJECT_FOLDER: its own sources and main.cpp, made into lupdate's JSON by Qt's
# GENERATE_PROJECT script) into a copy
# of the catalogue, finds no text without its translation (unfinished), none that the sources
# no longer have (vanished, obsolete), and changes nothing in it.
set -euo pipefail
lupdate=$1 generate=$2 folder=$3
shift 3
# (Qt names the project after the target up to 6.6, velmora_window_project.cmake, and after the
# lupdate target from 6.7, Velmora_lupdate_project.cmake: the one there is.)
projects=("$folder"/*_project.cmake)
[ "${#projects[@]}" = 1 ] && [ -f "${projects[0]}" ] ||
  { echo "FAIL: not one lupdate project in $folder: ${projects[*]}"; exit 1; }
project=${projects[0]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# (Each catalogue is read and written as a copy: the project names the copies.)
cp "$project" "$work/project.cmake"
copies=()
for catalogue in "$@"; do copies+=("$work/$(basename "$catalogue")"); done
echo "set(lupdate_translations \"$(IFS=';'; echo "${copies[*]}")\")" >> "$work/project.cmake"
cmake -DIN_FILE="$work/project.cmake" -DOUT_FILE="$work/project.json" -P "$generate"
sources=$(grep -oE '\.(cpp|h|ui)"' "$work/project.json" | wc -l)
grep -q '/main\.cpp"' "$work/project.json" || { echo "FAIL: lupdate's project leaves out main.cpp"; exit 1; }
failures=0
for catalogue in "$@"; do
  copy="$work/$(basename "$catalogue")"
  cp "$catalogue" "$copy"
done
"$lupdate" -project "$work/project.json" -silent -locations none
for catalogue in "$@"; do
  copy="$work/$(basename "$catalogue")"
  if grep -nE 'type="(unfinished|vanished|obsolete)"' "$copy"; then
    echo "FAIL: $(basename "$catalogue"): texts above are untranslated or no longer in the sources"
    echo "      (cmake --build build --target update_translations, then translate them)"
    failures=$((failures + 1))
  elif ! diff -u "$catalogue" "$copy"; then
    echo "FAIL: $(basename "$catalogue") is not as lupdate writes it (cmake --build build --target update_translations)"
    failures=$((failures + 1))
  else
    echo "$(basename "$catalogue"): $(grep -c '<message' "$copy") texts, every one translated (lupdate read $sources files)"
  fi
done
exit "$failures"
