#!/usr/bin/env bash
# Runs turnEndReplay.cs in the shipped game, headless, and compares the lines it prints with
# turnEndReplay.out:
#
#    turnEndReplay.sh VL2
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data"
"$vl2" -headless -seed 7 -exec "$here/turnEndReplay.cs" 2> "$work/output"
status=$?
# The engine's start-up lines end with the sound device made; the script's lines follow.
awk 'seen { print } /^SFXSystem::createDevice - created / { seen = 1 }' "$work/output" > "$work/lines"
if [ $status -ne 0 ] || ! diff -u "$here/turnEndReplay.out" "$work/lines" >&2; then
   cat "$work/output" >&2
   echo "turnEndReplay: the replayed turn ends differ from the live ones (status $status)" >&2
   exit 1
fi
