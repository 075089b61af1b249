#!/usr/bin/env bash
# compare.sh VELMORA_CLI MAKE_CORPUS [MEGABYTES [ROUNDS]]
#
# velmora-cli beside tr (and cat, and ICU's uconv once) on the same files: a polytonic text, the
# same as a critical edition prints it (quotation marks, elision as ’, the signs of the
# apparatus), and a mixed one (English with Greek words, line breaks of every kind), each operation on every
# code path this processor has (VELMORA_CPU). Each figure is the median wall time of ROUNDS
# runs, the commands of a row taking turns, reading the file and writing to /dev/null; the
# table gives each as a ratio to `tr a b` on the same file: of the medians, and of the best
# runs (what a busy machine adds to a run, the best of them has least of); and as a ratio to the
# read floor, `cat > /dev/null` on the same file (the medians), which no filter can beat.
set -euo pipefail
# shellcheck source=bench/one_processor.sh
source "$(dirname "$0")/one_processor.sh"  # pin: a command prefix
cli=$1 make_corpus=$2 megabytes=${3:-50} rounds=${4:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

paths=()
for path in plain avx2 avx512 neon; do
  VELMORA_CPU=$path "$cli" < /dev/null > /dev/null 2>&1 && paths+=("$path")
done

seconds() {  # wall time of one run of "$@" < $input > $output
  local start end
  start=$(date +%s%N)
  "${pin[@]}" "$@" < "$input" > "$output"
  end=$(date +%s%N)
  echo $(( end - start ))
}

median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] / 1e9 }'; }
best() { sort -n | head -1 | awk '{ print $1 / 1e9 }'; }

operations=("--convert" "--clean" "--spaces" "--convert --clean --spaces" "--style=codex" "--style=modern")
for kind in polytonic edition mixed; do
  input=$work/$kind.txt output=/dev/null
  "$make_corpus" "$kind" "$megabytes" "$input"
  bytes=$(stat -c %s "$input")
  echo
  echo "== $kind text, $((bytes / 1000000)) MB: median seconds of $rounds runs; ratios to tr a b of the medians, of the best runs"
  # Every command of the text in turn, round after round, so that a busy moment hits all alike.
  declare -A runs=()
  for ((round = 0; round < rounds; ++round)); do
    runs[tr]+="$(seconds tr a b) "
    runs[cat]+="$(seconds cat) "
    for path in "${paths[@]}"; do
      for op in "${operations[@]}"; do
        # shellcheck disable=SC2086
        runs["$path $op"]+="$(VELMORA_CPU=$path seconds "$cli" $op) "
      done
    done
  done
  tr=$(tr ' ' '\n' <<< "${runs[tr]}" | grep . | median) trBest=$(tr ' ' '\n' <<< "${runs[tr]}" | grep . | best)
  floor=$(tr ' ' '\n' <<< "${runs[cat]}" | grep . | median)  # the read floor
  printf '%-34s' "velmora-cli (s, ×tr, ×tr best, ×floor)"
  for path in "${paths[@]}"; do printf '%32s' "$path"; done
  echo
  for op in "${operations[@]}"; do
    printf '%-34s' "$op"
    for path in "${paths[@]}"; do
      t=$(tr ' ' '\n' <<< "${runs["$path $op"]}" | grep . | median)
      b=$(tr ' ' '\n' <<< "${runs["$path $op"]}" | grep . | best)
      awk -v t="$t" -v r="$tr" -v b="$b" -v rb="$trBest" -v f="$floor" \
        'BEGIN { printf "%9.3f s %5.2f× %5.2f× %5.2f×", t, t / r, b / rb, t / f }'
    done
    echo
  done
  awk -v t="$tr" -v c="$floor" 'BEGIN { printf "tr a b %.3f s; the read floor, cat > /dev/null, %.3f s (%.2f× tr)\n", t, c, c / t }'

  # Writing a real file: velmora-cli --convert FILE > out beside cat FILE > out.
  output=$work/out.txt
  convert=() copy=()
  for ((round = 0; round < rounds; ++round)); do
    copy+=("$(seconds cat "$input")")
    convert+=("$(seconds "$cli" --convert "$input")")
  done
  c=$(printf '%s\n' "${copy[@]}" | median) v=$(printf '%s\n' "${convert[@]}" | median)
  # (No ratio of the best runs here: writing a file, cat now and then has a run far below its
  # usual time, and velmora-cli's best then says nothing about its usual one.)
  awk -v c="$c" -v v="$v" 'BEGIN { printf "to a file: velmora-cli --convert FILE > out %.3f s, cat FILE > out %.3f s: %.2f×\n", v, c, v / c }'
  rm -f "$output"
  unset runs
done

if command -v uconv > /dev/null; then
  input=$work/polytonic.txt output=/dev/null
  u=$(seconds uconv -f utf-8 -t utf-8 -x '::NFD; [:Mn:] > ; ::Upper; ::NFC;')
  v=$(seconds "$cli" --convert)
  awk -v u="$u" -v v="$v" 'BEGIN { printf "\nuconv (NFD, marks removed, upper case, NFC) on the polytonic text: %.2f s, %.0f times velmora-cli --convert\n", u / 1e9, u / v }'
fi
echo "(paths: ${paths[*]}; $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
