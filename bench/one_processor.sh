# Sourced by the benchmark scripts: `pin`, a prefix that runs a command on one processor, the
# first the script may use (none where taskset is missing). The processors of a machine may
# differ in speed (the big and little cores of a laptop; a virtual one whose twin on the same
# core is busy, which once made every program 35% slower on one of two), and runs that land on
# the slow one now and then move a median from one to the other at random.
# shellcheck shell=bash disable=SC2034
pin=()
if command -v taskset > /dev/null; then
  pin=(taskset -c "$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')")
fi
