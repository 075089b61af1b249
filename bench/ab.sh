#!/usr/bin/env bash
# ab.sh OLD_CLI NEW_CLI MAKE_CORPUS [MEGABYTES [ROUNDS [PATHS]]]
#
# Two builds of velmora-cli side by side on the same files: make_corpus's polytonic, edition and
# mixed texts, each operation on each path (PATHS, by default every one the new build runs
# here). The two take turns, round after round, so that a busy moment hits both alike; each line
# gives the median wall time of each, then new ÷ old of the medians and of the best runs. What a
# change to the inner loops or to the pipeline costs, as a figure; never pass or fail.
set -euo pipefail
# shellcheck source=bench/one_processor.sh
source "$(dirname "$0")/one_processor.sh"  # pin: a command prefix
old=$1 new=$2 make_corpus=$3 megabytes=${4:-30} rounds=${5:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if (($# >= 6)); then
  read -r -a paths <<< "$6"
else
  paths=()
  for path in plain avx2 avx512 neon; do
    VELMORA_CPU=$path "$new" < /dev/null > /dev/null 2>&1 && paths+=("$path")
  done
fi

nanoseconds() {  # wall time of one run of "$@" < $input > /dev/null
  local start end
  start=$(date +%s%N)
  "${pin[@]}" "$@" < "$input" > /dev/null
  end=$(date +%s%N)
  echo $((end - start))
}
median() { sort -n | awk '{ t[NR] = $1 } END { printf "%d\n", t[int((NR + 1) / 2)] }'; }
best() { sort -n | head -1; }

printf '%-10s %-7s %-27s %9s %9s %8s %8s\n' text path operation "old s" "new s" median best
for kind in polytonic edition mixed; do
  input=$work/$kind.txt
  "$make_corpus" "$kind" "$megabytes" "$input"
  for path in "${paths[@]}"; do
    for operation in "--convert" "--clean" "--spaces" "--convert --clean --spaces"; do
      : > "$work/old" && : > "$work/new"
      for ((round = 0; round < rounds; ++round)); do
        # shellcheck disable=SC2086 # the operation is one or more options
        VELMORA_CPU=$path nanoseconds "$old" $operation >> "$work/old"
        # shellcheck disable=SC2086
        VELMORA_CPU=$path nanoseconds "$new" $operation >> "$work/new"
      done
      awk -v kind="$kind" -v path="$path" -v operation="$operation" \
        -v old="$(median < "$work/old")" -v new="$(median < "$work/new")" \
        -v oldBest="$(best < "$work/old")" -v newBest="$(best < "$work/new")" \
        'BEGIN { printf "%-10s %-7s %-27s %9.3f %9.3f %7.3f× %7.3f×\n", kind, path, operation,
                 old / 1e9, new / 1e9, new / old, newBest / oldBest }'
    done
  done
  rm -f "$input"
done
