#!/usr/bin/env bash
# Runs a script in the shipped game, headless, and compares the lines it prints on standard output
# (the match's lines, TurnFlow::say) with the expected ones:
#
#    headlessScript.sh VL2 SCRIPT EXPECTED [ARGUMENTS...]
#
# ARGUMENTS go to vl2 before "-headless -exec SCRIPT"; vl2 must exit 0.
set -u
vl2=$1
script=$2
expected=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data"
"$vl2" "$@" -headless -exec "$script" > "$work/lines" 2> "$work/output"
status=$?
if [ $status -ne 0 ] || ! diff -u "$expected" "$work/lines" >&2; then
   cat "$work/output" "$work/lines" >&2
   echo "headlessScript: $(basename "$script") printed other lines (status $status)" >&2
   exit 1
fi
