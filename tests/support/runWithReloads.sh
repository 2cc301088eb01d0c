#!/usr/bin/env bash
# Runs a script test that writes saves (matches, city layouts, GUI files), then loads each save in a
# fresh vl2 process.
#
#    runWithReloads.sh VL2 SCRIPT SUFFIX
#
# The first run gets a new folder as its argument and writes its saves there (FOLDER/*SUFFIX), with
# whatever it wants the later runs to compare. Every save is then given to a new run of the same
# script as "FOLDER FILE". Passes when there was a save, every run exited 0, the first run printed
# exactly the lines of the script's .out file and every later run those of its .reload.out file
# ("{save}" standing for the save's path; scriptOutput.sh says how lines are compared).
set -u
vl2=$1
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
suffix=$3
stem=${script%.cs}
source "$(dirname "$0")/scriptOutput.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
mkdir "$work/saves"

# run EXPECTED_FILE ARGUMENT...: one run of the script, compared with EXPECTED_FILE.
run() {
   local expected=$1
   shift
   "$vl2" "$script" "$@" 2> "$work/stderr" > "$work/stdout"
   local status=$?
   cat "$work/stderr" "$work/stdout" > "$work/output"
   # The save's path varies: it is compared as "{save}", the folder as "{saves}".
   [ $# -eq 2 ] && sed -i "s|$2|{save}|g" "$work/output"
   sed -i "s|$work/saves|{saves}|g" "$work/output"
   if ! compareOutput runWithReloads "$work/output" "$expected" "$stem.vary" "$(dirname "$vl2")" "$script"; then
      echo "runWithReloads: the run with arguments $* printed other lines" >&2
      exit 1
   fi
   if [ $status -ne 0 ]; then
      cat "$work/output" >&2
      echo "runWithReloads: vl2 failed with arguments: $*" >&2
      exit 1
   fi
}

run "$stem.out" "$work/saves"
saves=0
for save in "$work"/saves/*"$suffix"; do
   [ -e "$save" ] || continue
   run "$stem.reload.out" "$work/saves" "$save"
   saves=$((saves + 1))
done
if [ $saves -eq 0 ]; then
   echo "runWithReloads: the script wrote no save" >&2
   exit 1
fi
echo "runWithReloads: $saves saves loaded in fresh processes"
