#!/usr/bin/env bash
# Plays the shipped game's headless match and compares its turn and result lines with a golden.
#
#    headlessMatch.sh VL2 SEED TURNS GOLDEN same|differs
#
# "same": the lines must equal GOLDEN; "differs": they must not (another seed, another match).
# vl2 must exit 0 and print the match's lines on standard output and nothing else there; standard
# error holds nothing, the engine's start-up lines included.
set -u
vl2=$1
seed=$2
turns=$3
golden=$4
mode=$5

output=$(mktemp)
lines=$(mktemp)
trap 'rm -f "$output" "$lines"' EXIT
"$vl2" -headless -seed "$seed" -turns "$turns" > "$lines" 2> "$output"
status=$?
if [ $status -ne 0 ]; then
   cat "$output" "$lines" >&2
   echo "headlessMatch: vl2 exited with status $status" >&2
   exit 1
fi
if ! grep -q '^result: ' "$lines"; then
   cat "$output" "$lines" >&2
   echo "headlessMatch: no result line" >&2
   exit 1
fi
extra=$(grep -vE '^(turn [0-9]+: |result: )' "$lines")
if [ -n "$extra" ]; then
   echo "$extra" >&2
   echo "headlessMatch: lines beside the match's own on standard output" >&2
   exit 1
fi
if [ -s "$output" ]; then
   cat "$output" >&2
   echo "headlessMatch: lines on standard error without -verbose" >&2
   exit 1
fi
if [ "$mode" = same ]; then
   if ! diff -u "$golden" "$lines" >&2; then
      echo "headlessMatch: the match differs from $golden" >&2
      exit 1
   fi
elif cmp -s "$golden" "$lines"; then
   cat "$lines" >&2
   echo "headlessMatch: seed $seed plays the golden's match" >&2
   exit 1
fi
