#!/usr/bin/env bash
# The core and velmora-cli on other machines: builds them for 64-bit Windows (mingw-w64,
# run under Wine), aarch64 and s390x Linux (run under qemu-user), then on each
#   1. runs the core's tests (those that do not need ICU) under the emulator;
#   2. runs velmora-cli's tests, the host's cli_tests, against that machine's velmora-cli;
#   3. runs every operation on the same texts and checks that the output, the messages and
#      the exit status are those of the x86-64 Linux build, byte for byte.
#
#   tests/cross_platforms.sh NATIVE_BUILD [TARGET...]     (targets: windows aarch64 s390x)
#
# NATIVE_BUILD is a configured native build folder (build/): it provides cli_tests, the
# reference velmora-cli and the corpus generator. Each target is built by its preset
# (CMakePresets.json), Windows by scripts/build-windows, with GoogleTest built for it once
# (scripts/cross-googletest); GoogleTest and the Wine prefix are kept in the cache folder
# (scripts/cache-folder); the texts and the outcomes go in build-cross/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=$(realpath "$1")
shift
targets=("$@")
((${#targets[@]})) || targets=(windows aarch64 s390x)
cache=$(scripts/cache-folder)/cross
jobs=2
mkdir -p "$cache" build-cross

# The preset that builds for `target`, and its folder.
preset() {
  case $1 in
    windows) echo windows-x86_64 ;;
    *) echo "linux-$1" ;;
  esac
}
# The words that run a program of the target here.
runner() {
  case $1 in
    windows) echo wine ;;
    *) echo "qemu-$1 -L /usr/$1-linux-gnu" ;;
  esac
}
cli() {
  case $1 in
    native) echo "$native/cli/velmora-cli" ;;
    windows) echo "$root/build-windows-x86_64/cli/velmora-cli.exe" ;;
    *) echo "$root/build-$(preset "$1")/cli/velmora-cli" ;;
  esac
}

# Wine: a prefix of our own, made once, quietly; its server stopped at the end.
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine 10 (Debian 13) looks for a Wayland display first, and Wayland's library writes an error
# onto the program's standard error where XDG_RUNTIME_DIR is not set (as under CI): a folder
# of our own then, empty.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$cache/xdg-runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
export LC_ALL=C.UTF-8  # Wine hands non-ASCII arguments and file names on as UTF-8
stop_wine() { if command -v wineserver > /dev/null && [ -d "$WINEPREFIX" ]; then wineserver -k 2> /dev/null || true; fi; }
trap stop_wine EXIT
if [[ " ${targets[*]} " == *" windows "* && ! -f $WINEPREFIX/system.reg ]]; then
  echo "-- making a Wine prefix in $WINEPREFIX"
  wineboot -i > /dev/null 2>&1
  wineserver -w
fi

# The core's tests of `target` (built in `build`), split into $jobs shards that run at once,
# each in an emulator of its own (one emulator runs on one core); each shard's failures shown.
core_tests() {
  local target=$1 build=$2 shard result=0 pids=() command
  read -r -a command <<< "$(runner "$target") ./conversion_tests$([ "$target" = windows ] && echo .exe)"
  for ((shard = 0; shard < jobs; ++shard)); do
    (cd "$build/tests" && GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard "${command[@]}" --gtest_brief=1) \
      > "build-cross/$target-tests-$shard.log" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < jobs; ++shard)); do
    if wait "${pids[shard]}"; then
      echo "shard $shard: $(grep -E '^\[  PASSED  \]' "build-cross/$target-tests-$shard.log" || echo "no summary")"
    else
      cat "build-cross/$target-tests-$shard.log"
      echo "shard $shard of the core's tests on $target failed"
      result=1
    fi
  done
  return $result
}

# The host's tests of velmora-cli against `target`'s velmora-cli. An emulator that stumbles
# fails a test once (Wine has been seen to crash a thread of its own, with the program's output
# right): the tests that failed run once more, the stumble is shown, and only a failure that
# stays counts.
cli_tests() {
  local target=$1 log=build-cross/$1-cli-tests.log failed
  local -x VELMORA_CLI VELMORA_CLI_RUNNER
  VELMORA_CLI=$(cli "$target") VELMORA_CLI_RUNNER=$(runner "$target")
  if "$native/tests/cli_tests" --gtest_brief=1 > "$log" 2>&1; then
    cat "$log"
    return 0
  fi
  cat "$log"
  failed=$(grep -E '^\[  FAILED  \] [A-Za-z0-9_]+\.[A-Za-z0-9_]+ \(' "$log" | awk '{ print $4 }' | sort -u | paste -sd: -)
  if [ -z "$failed" ]; then
    # The tests stopped without naming a failure (under Wine on a busy machine, once: the run
    # ended after its first few tests, with no summary): all of them once more.
    echo "-- $target: velmora-cli's tests stopped without a summary; once more, all of them"
    "$native/tests/cli_tests" --gtest_brief=1
    return
  fi
  echo "-- $target: velmora-cli's tests that failed, once more: $failed"
  "$native/tests/cli_tests" --gtest_brief=1 --gtest_filter="$failed"
}

status=0
for target in "${targets[@]}"; do
  start=$SECONDS
  echo "== $target: build"
  build=build-$(preset "$target")
  if [ "$target" = windows ]; then
    # The one Windows build, velmora.exe and its tests with it; without the window where there
    # is no Windows Qt of this system's version (scripts/qt6-mingw says why).
    without=
    qt_status=0
    scripts/qt6-mingw > /dev/null 2> build-cross/qt6-mingw.log || qt_status=$?
    if [ $qt_status = 3 ]; then
      without=--without-window
      echo "-- windows: velmora-cli.exe and the core only: $(cat build-cross/qt6-mingw.log)"
    fi
    if ! scripts/build-windows $without > "build-cross/$target.log" 2>&1; then
      cat "build-cross/$target.log"
      exit 1
    fi
  else
    # A new toolchain or compiler: start the build afresh, as CMake takes them in only then.
    key=$(scripts/cross-googletest --key "$target")
    [ "$(cat "$build/.velmora-key" 2> /dev/null)" = "$key" ] || rm -rf "$build"
    cmake --preset "$(preset "$target")" -DVELMORA_TESTS=ON -DVELMORA_WERROR=ON \
      -DVELMORA_FIND_ROOT_PATH="$(scripts/cross-googletest "$target")" > /dev/null
    echo "$key" > "$build/.velmora-key"
    if ! cmake --build "$build" -j "$jobs" --target velmora-cli conversion_tests > "build-cross/$target.log" 2>&1; then
      cat "build-cross/$target.log"
      exit 1
    fi
  fi

  echo "== $target: the core's tests under $(runner "$target" | cut -d' ' -f1), in $jobs shards at once"
  core_tests "$target" "$build" || status=1

  echo "== $target: velmora-cli's tests"
  cli_tests "$target" || status=1
  echo "-- $target: $((SECONDS - start)) s"
done

echo "== The same outputs on every machine"
cmake --build "$native" --target velmora-cli make_corpus > /dev/null
texts=build-cross/texts
rm -rf "$texts" && mkdir -p "$texts"
for file in tests/fuzz/corpus/*.txt; do  # "fuzz-": nul.txt would name the NUL device on Windows
  cp "$file" "$texts/fuzz-$(basename "$file")"
done
"$native/bench/make_corpus" polytonic 3 "$texts/corpus.txt"
"$native/bench/make_corpus" mixed 3 "$texts/mixed.txt"
head -n 8000 "$texts/corpus.txt" > "$texts/apart.txt"  # Greek written apart: polytonic text in NFD
uconv -f utf-8 -t utf-8 -x '::NFD;' -o "$texts/apart.txt" "$texts/apart.txt"
head -c 400000 "$texts/corpus.txt" | sed 's/$/\r/' > "$texts/crlf.txt"
{  # every code point of the Greek blocks, between ASCII, in lines ended each way
  for first in 0x370 0x1F00; do
    for ((c = first; c < first + (first == 0x370 ? 0x90 : 0x100); c++)); do
      printf "\\U$(printf %08X "$c"), x\t"
      ((c % 7)) || printf '\r\n'
      ((c % 11)) || printf '\r'
      ((c % 13)) || printf '\n  '
    done
  done
} > "$texts/blocks.txt"
printf 'ἀρχή\r\n\xCE' > "$texts/cut.txt"
printf 'λόγος\xC0\xAF' > "$texts/overlong.txt"
operations=("--convert" "--clean" "--spaces" "--convert --clean --spaces" "--clean --convert" "--spaces --clean"
  "--convert --crlf" "--clean --spaces --crlf")

# One line for each operation and text: the exit status and digests of what came out. Given
# the lines of the native run, a run whose line differs is run again (twice at most): an
# emulator that stumbles once (Wine has been seen to lose a message, once in thousands of
# runs) is reported, and only a difference that stays counts.
outcomes() {
  local target=$1 expected=${2:-} command
  read -r -a command <<< "$( [ "$target" = native ] || runner "$target") $(cli "$target")"
  (
    cd "$texts"
    local n=0
    for ops in "${operations[@]}"; do
      for text in *.txt; do
        read -r -a words <<< "$ops"
        n=$((n + 1))
        local line want attempt
        want=$([ -z "$expected" ] || sed -n "${n}p" "$expected")
        for attempt in 1 2 3; do
          local exit=0
          "${command[@]}" "${words[@]}" "$text" > ../out.bin 2> ../err.bin || exit=$?
          line="$ops $text: exit $exit, out $(sha256sum < ../out.bin | cut -c1-16), messages $(sha256sum < ../err.bin | cut -c1-16)"
          if [ -z "$want" ] || [ "$line" = "$want" ]; then break; fi
          echo "-- $target, run $attempt of $ops $text: $line; messages: $(head -c 300 ../err.bin)" >&2
        done
        echo "$line"
      done
    done
  )
}
outcomes native > build-cross/outcomes-x86-64.txt
for target in "${targets[@]}"; do
  outcomes "$target" "$root/build-cross/outcomes-x86-64.txt" > "build-cross/outcomes-$target.txt"
  if diff build-cross/outcomes-x86-64.txt "build-cross/outcomes-$target.txt"; then
    echo "$target: the same as x86-64 on $(wc -l < build-cross/outcomes-x86-64.txt) runs ($(du -sh "$texts" | cut -f1) of texts)"
  else
    echo "$target: outputs differ from x86-64 (above)"
    status=1
  fi
done
exit $status
