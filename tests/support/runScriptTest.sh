#!/usr/bin/env bash
# Runs one script test in vl2 and passes when vl2 exits 0 and the expected lines were printed.
#
#    runScriptTest.sh VL2 SCRIPT ARGS_FILE OUT_FILE
#
# ARGS_FILE (may be "-"): the arguments vl2 gets in place of the script's path, one per line (an
# empty line is an empty argument); "{script}" in a line stands for the script's path.
# OUT_FILE (may be "-"): lines that must appear in the debugger output (standard error, where every
# console line goes) in that order; other lines may come between. "{run}" in a line stands for the
# folder of vl2 and "{script}" for the script's path.
set -u
vl2=$1
script=$2
argsFile=$3
outFile=$4
run=$(dirname "$vl2")

args=("$script")
if [ "$argsFile" != "-" ]; then
   mapfile -t args < "$argsFile"
   for i in "${!args[@]}"; do
      args[$i]=${args[$i]//\{script\}/$script}
   done
fi

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$vl2" "${args[@]}" 2> "$output"
status=$?
if [ $status -ne 0 ]; then
   cat "$output" >&2
   echo "runScriptTest: vl2 exited with status $status" >&2
   exit 1
fi
[ "$outFile" = "-" ] && exit 0

mapfile -t expected < "$outFile"
next=0
while IFS= read -r line && [ $next -lt ${#expected[@]} ]; do
   want=${expected[$next]//\{run\}/$run}
   want=${want//\{script\}/$script}
   [ "$line" = "$want" ] && next=$((next + 1))
done < "$output"
if [ $next -lt ${#expected[@]} ]; then
   cat "$output" >&2
   echo "runScriptTest: expected line $((next + 1)) not printed in order: ${expected[$next]}" >&2
   exit 1
fi
