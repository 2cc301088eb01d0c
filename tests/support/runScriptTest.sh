#!/usr/bin/env bash
# Runs one script test in vl2 and passes when vl2 exits 0 and printed exactly the expected lines.
#
#    runScriptTest.sh VL2 SCRIPT ARGS_FILE STEM
#
# ARGS_FILE (may be "-"): the arguments vl2 gets in place of the script's path, one per line (an
# empty line is an empty argument); "{script}" in a line stands for the script's path.
# STEM.out holds the expected output and STEM.vary the lines that vary; scriptOutput.sh says how they
# are compared and how to write them anew. STEM.status, when there, holds the status vl2 must exit
# with (else 0).
set -u
vl2=$1
script=$2
argsFile=$3
stem=$4
source "$(dirname "$0")/scriptOutput.sh"

args=("$script")
if [ "$argsFile" != "-" ]; then
   mapfile -t args < "$argsFile"
   for i in "${!args[@]}"; do
      args[$i]=${args[$i]//\{script\}/$script}
   done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
"$vl2" "${args[@]}" 2> "$work/stderr" > "$work/stdout"
status=$?
cat "$work/stderr" "$work/stdout" > "$work/output"

expected=0
[ -f "$stem.status" ] && expected=$(cat "$stem.status")

failed=0
compareOutput runScriptTest "$work/output" "$stem.out" "$stem.vary" "$(dirname "$vl2")" "$script" || failed=1
if [ $status -ne "$expected" ]; then
   [ $failed -eq 1 ] || cat "$work/output" >&2
   echo "runScriptTest: vl2 exited with status $status, not $expected" >&2
   failed=1
fi
exit $failed
