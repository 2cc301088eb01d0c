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
# The script's lines are the match's, on standard output.
"$vl2" -headless -seed 7 -exec "$here/turnEndReplay.cs" > "$work/lines" 2> "$work/output"
status=$?
if [ $status -ne 0 ] || ! diff -u "$here/turnEndReplay.out" "$work/lines" >&2; then
   cat "$work/output" "$work/lines" >&2
   echo "turnEndReplay: the replayed turn ends differ from the live ones (status $status)" >&2
   exit 1
fi
