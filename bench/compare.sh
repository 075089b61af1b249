#!/usr/bin/env bash
# compare.sh VELMORA_CLI MAKE_CORPUS [MEGABYTES]
# Times velmora-cli beside ICU's uconv and tr on the same polytonic text: best of three
# runs each, reading the file and writing to /dev/null.
set -euo pipefail
cli=$1 make_corpus=$2 megabytes=${3:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus.txt
"$make_corpus" "$megabytes" "$corpus"
bytes=$(stat -c %s "$corpus")

best() {  # best wall time in seconds of three runs of "$@" < corpus > /dev/null
  local best=
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" < "$corpus" > /dev/null
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
  done
  echo "$best"
}

printf '%-58s %10s %10s\n' "command ($((bytes / 1000000)) MB of polytonic text)" seconds MB/s
declare -A seconds
run() {
  local name=$1; shift
  seconds[$name]=$(best "$@")
  awk -v n="$name" -v t="${seconds[$name]}" -v b="$bytes" 'BEGIN { printf "%-58s %10.3f %10.1f\n", n, t, b / t / 1e6 }'
}
run "velmora-cli --convert" "$cli" --convert
run "velmora-cli --clean" "$cli" --clean
run "velmora-cli --spaces" "$cli" --spaces
run "velmora-cli --convert --clean --spaces" "$cli" --convert --clean --spaces
run "tr a b" tr a b
if command -v uconv > /dev/null; then
  run "uconv ::NFD; [:Mn:] > ; ::Upper; ::NFC;" uconv -f utf-8 -t utf-8 -x '::NFD; [:Mn:] > ; ::Upper; ::NFC;'
  awk -v u="${seconds["uconv ::NFD; [:Mn:] > ; ::Upper; ::NFC;"]}" -v c="${seconds["velmora-cli --convert"]}" \
    'BEGIN { printf "velmora-cli --convert is %.0f times as fast as uconv\n", u / c }'
fi
awk -v t="${seconds["tr a b"]}" -v c="${seconds["velmora-cli --convert"]}" \
  'BEGIN { printf "velmora-cli --convert takes %.2f times as long as tr a b\n", c / t }'
