#!/usr/bin/env bash
# Runs a script test that writes saves (matches, city layouts, GUI files), then loads each save in a
# fresh vl2 process.
#
#    runWithReloads.sh VL2 SCRIPT [SUFFIX]
#
# The first run gets a new folder as its argument and writes its saves there (FOLDER/*SUFFIX, by
# default *.enc), with whatever it wants the later runs to compare. Every save is then given to a new run of the same
# script as "FOLDER FILE". Passes when there was a save and every run exited 0.
set -u
vl2=$1
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
suffix=${3:-.enc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/saves"

run() {
   if ! "$vl2" "$script" "$@" 2> "$work/output"; then
      cat "$work/output" >&2
      echo "runWithReloads: vl2 failed with arguments: $*" >&2
      exit 1
   fi
}

run "$work/saves"
saves=0
for save in "$work"/saves/*"$suffix"; do
   [ -e "$save" ] || continue
   run "$work/saves" "$save"
   saves=$((saves + 1))
done
if [ $saves -eq 0 ]; then
   echo "runWithReloads: the script wrote no save" >&2
   exit 1
fi
echo "runWithReloads: $saves saves loaded in fresh processes"
