#!/usr/bin/env bash
# kernel_symbols.sh NM OBJECTS
# The vector kernels' objects (avx2, avx512, neon among OBJECTS, a list parted by "|") hold no
# inline function: no weak or unique symbol in code. Each is compiled for an instruction set
# that the program checks for before it runs a kernel; an inline function compiled there (from
# a header, say) would be one of several copies that the linker merges into one, and the one it
# kept could be the kernel's, run by the plain code on a processor without those instructions.
set -euo pipefail
nm=$1
IFS='|' read -r -a objects <<< "$2"
checked=0 failures=0
for object in "${objects[@]}"; do
  case $(basename "$object") in
    avx2.cpp.o* | avx512.cpp.o* | neon.cpp.o*) ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  # sysv format: name|value|class|type|size|line|section. Weak (W w V v) and unique (u)
  # definitions in a section of code.
  found=$("$nm" --format=sysv --defined-only "$object" |
    awk -F'|' '{ gsub(/ /, "", $3); gsub(/ /, "", $7) } $3 ~ /^[WwVvu]$/ && $7 ~ /^\.text/ { print $1 }')
  if [ -n "$found" ]; then
    echo "FAIL: $(basename "$object") holds inline functions:"
    echo "$found" | sed 's/^/  /'
    failures=$((failures + 1))
  else
    echo "$(basename "$object"): no inline function ($("$nm" --defined-only "$object" | grep -c ' [Tt] ') functions of its own)"
  fi
done
[ "$checked" -gt 0 ] || { echo "FAIL: no kernel object among $2"; exit 1; }
exit "$failures"
