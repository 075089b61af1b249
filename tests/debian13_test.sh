#!/usr/bin/env bash
# tests/debian13_test.sh
# Velmora on a fresh Debian 13 ("trixie"), as a packager or a new user there has it: a minimal
# Debian 13 made by debootstrap from Debian's archive, kept in the cache folder
# (scripts/cache-folder, as debian13/) between runs and brought up to date quietly each time.
# In it, as root, on a copy of this tree:
#   1. every package that `scripts/setup test` installs is in Debian 13 (apt-get --simulate);
#   2. `scripts/setup run` installs and configures as on Debian 12, and `scripts/setup
#      offscreen` adds what the tests and the package need;
#   3. the program with the tests of the core, of velmora-cli and of the window is configured
#      and built with Unix Makefiles (CMake's default generator, as Debian's packaging tools
#      build; ccache kept in the Debian 13 tree), and those tests run, the window's offscreen;
#      what they report of a Unicode newer than the program's tables is shown;
#   4. the Debian package is made there, installed with apt-get, velmora-cli converts a text,
#      velmora answers --version, and the package is purged again.
# Needs root and debootstrap (scripts/setup test installs it). With --ready, it only makes the
# tree or brings it up to date, checks step 1 and installs there what `scripts/setup run` and
# `scripts/setup offscreen` would (the network's part, which the test command runs beside its
# first stages). Run as `tests/debian13_test.sh --inside` in the Debian 13 tree, it does steps
# 2 to 4 there.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

step_started=$SECONDS
step() { echo "-- $1 ($((SECONDS - step_started)) s so far)"; }

if [ "${1:-}" = --inside ]; then
  # ---- Inside the Debian 13 tree ------------------------------------------------------
  export DEBIAN_FRONTEND=noninteractive CCACHE_DIR=/var/cache/velmora-ccache CCACHE_BASEDIR=$PWD
  step "scripts/setup run, then scripts/setup offscreen"
  scripts/setup run > setup.log 2>&1 || { cat setup.log; echo "scripts/setup run failed on Debian 13"; exit 1; }
  scripts/setup offscreen >> setup.log 2>&1 || { cat setup.log; echo "scripts/setup offscreen failed on Debian 13"; exit 1; }
  # (The core's tests read Debian's Greek word list, which only scripts/setup test installs.)
  dpkg -s hunspell-el > /dev/null 2>&1 || apt-get install -y -qq --no-install-recommends hunspell-el >> setup.log 2>&1 ||
    { cat setup.log; echo "installing hunspell-el failed on Debian 13"; exit 1; }
  grep '^Installing' setup.log | cut -c1-200 || true

  step "configured and built with Unix Makefiles"
  cmake -S . -B build-make -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON \
    -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache > build-make.log 2>&1 ||
    { cat build-make.log; echo "configuring with Unix Makefiles failed on Debian 13"; exit 1; }
  cmake --build build-make -j 2 >> build-make.log 2>&1 ||
    { grep -B2 -A20 -m3 -E 'error|Error' build-make.log | head -n 80; echo "the build with Unix Makefiles failed on Debian 13"; exit 1; }
  echo "$(sed -n 's/^-- The CXX compiler identification is //p' build-make.log), CMake $(cmake --version | sed -n 's/^cmake version //p'), Qt $(dpkg-query -W -f='${Version}' qt6-base-dev), ICU $(dpkg-query -W -f='${Version}' libicu-dev)"

  step "the tests of the core, of velmora-cli and of the window (offscreen)"
  # (The tests that want an X server, the accessibility bus, man-db or AppStream are left
  # out in this minimal system: they run in the test command's other stages.)
  have=$(cd build-make && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
  for test in window_tests window_tests_at_120_ppi window_tests_scale_factor_2 translations_complete \
    LetterTable.AgreesWithIcuOnEveryCodePointOfBothBlocks Attaching.AgreesWithIcuOnEveryCodePoint; do
    grep -qx "$test" <<< "$have" || { echo "the test $test is missing on Debian 13"; exit 1; }
  done
  [ "$(grep -c . <<< "$have")" -gt 100 ] && grep -q '^Cli\.' <<< "$have" && grep -q '^EditHistory\.' <<< "$have" ||
    { echo "tests of the core, of velmora-cli or of the text areas' history are missing on Debian 13"; exit 1; }
  (cd build-make && ctest -j 2 --output-on-failure > ../ctest.log 2>&1) ||
    { tail -n 60 ctest.log; echo "tests failed on Debian 13"; exit 1; }
  grep -E 'tests passed|tests failed' ctest.log
  grep -h -E '^(Newer|Older) than the (table|rule)' build-make/Testing/Temporary/LastTest.log | sort -u | cut -c1-400 || true

  step "the Debian package, installed with apt-get and used"
  (cd build-make && cpack -G DEB > ../cpack.log 2>&1) || { cat cpack.log; echo "cpack failed on Debian 13"; exit 1; }
  deb=$(ls build-make/velmora_*_amd64.deb)
  apt-get install -y -qq "./$deb" > apt.log 2>&1 || { cat apt.log; echo "the package does not install on Debian 13"; exit 1; }
  dpkg-query -W -f='${Package} ${Version}: Depends: ${Depends}\n' velmora | cut -c1-300
  got=$(printf 'Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν.\n' | /usr/bin/velmora-cli)
  [ "$got" = 'ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ, ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ.' ] ||
    { echo "the installed velmora-cli gives $got"; exit 1; }
  version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  QT_QPA_PLATFORM=offscreen /usr/bin/velmora --version | grep -qF "$version" ||
    { echo "the installed velmora does not answer --version with $version"; exit 1; }
  echo "installed: velmora-cli converts, velmora says $version"
  apt-get purge -y -qq velmora > /dev/null
  ! dpkg-query -W velmora > /dev/null 2>&1 || { echo "velmora is still installed after the purge"; exit 1; }
  step "done"
  exit 0
fi

# ---- On the machine that runs the test command ------------------------------------------
[ "$(id -u)" = 0 ] || { echo "debian13_test: needs root (debootstrap, chroot)"; exit 1; }
command -v debootstrap > /dev/null || { echo "debian13_test: needs debootstrap (scripts/setup test)"; exit 1; }
cache=$(scripts/cache-folder)
tree=$cache/debian13
mirror=http://deb.debian.org/debian
# One run at a time uses the tree.
exec 9> "$tree.lock"
flock -n 9 || { echo "another run is using $tree; waiting for it"; flock 9; }

# The commands run in the tree, in a mount namespace of their own: /proc, /dev and the rest
# are mounted there for them, and go away with it, whatever happens.
in_tree() {
  unshare --mount --propagation private /bin/bash -c '
    set -e
    tree=$1; shift
    mount -t proc proc "$tree/proc"
    mount --rbind /dev "$tree/dev"
    mount -t sysfs sysfs "$tree/sys"
    mount -t tmpfs tmpfs "$tree/tmp"
    cp /etc/resolv.conf "$tree/etc/resolv.conf"
    exec chroot "$tree" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "$@"' in_tree "$tree" "$@"
}

if [ ! -f "$tree/.complete" ]; then
  step "a fresh Debian 13 made with debootstrap in $tree"
  rm -rf "$tree" "$tree.partial"
  debootstrap --variant=minbase trixie "$tree.partial" "$mirror" > "$cache/debian13-debootstrap.log" 2>&1 ||
    { tail -n 30 "$cache/debian13-debootstrap.log"; echo "debootstrap failed"; exit 1; }
  cat > "$tree.partial/etc/apt/sources.list" << EOF
deb $mirror trixie main
deb $mirror trixie-updates main
deb http://deb.debian.org/debian-security trixie-security main
EOF
  touch "$tree.partial/.complete"
  mv "$tree.partial" "$tree"
fi
step "Debian 13 brought up to date"
in_tree /bin/sh -c 'apt-get update -qq && apt-get -y -qq -o Dpkg::Options::=--force-confold upgrade > /dev/null' ||
  { echo "bringing Debian 13 up to date failed"; exit 1; }
echo "Debian $(cat "$tree/etc/debian_version")"

step "every package of scripts/setup test is in Debian 13"
missing=$(in_tree /bin/sh -c 'apt-get install --simulate --no-install-recommends -qq "$@" > /dev/null 2> /tmp/simulate.log || cat /tmp/simulate.log' \
  sh $(scripts/setup --list test))
[ -z "$missing" ] || { echo "$missing"; echo "scripts/setup test asks Debian 13 for packages it cannot install"; exit 1; }
echo "$(scripts/setup --list test | wc -l) packages, all installable"
if [ "${1:-}" = --ready ]; then
  step "what scripts/setup run and offscreen install, installed"
  in_tree /bin/sh -c 'apt-get install -y -qq --no-install-recommends "$@" > /dev/null' \
    sh $(scripts/setup --list run) $(scripts/setup --list offscreen) hunspell-el || { echo "installing in Debian 13 failed"; exit 1; }
  step "ready"
  exit 0
fi

# A copy of this tree (without its build folders), made afresh each time.
rm -rf "$tree/root/velmora"
mkdir -p "$tree/root/velmora"
tar -C . --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree/root/velmora" -xf -
in_tree /bin/bash -c 'cd /root/velmora && exec bash tests/debian13_test.sh --inside'
rm -rf "$tree/root/velmora"
