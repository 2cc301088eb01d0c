#!/usr/bin/env bash
# A player's turn played with xdotool in a window on Xvfb: turnByInput.cs names each point to
# click on a line "input: click X Y" and each key to press on a line "input: key NAME", and this
# script clicks or presses it; the script checks what the input did and ends with "input: done ..."
# (or "input: failed ..."). On "input: shot ..." lines it notes the plan view's captures, in which
# it looks for the clicked waypoints. No console error or warning line may appear but those
# awaitedErrors.txt lets pass.
#
#    turnByInput.sh VL2
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inputDriver.sh"
needsInputPrograms turnByInput
underXvfb "$@"
startGame "$vl2" -seed 7 -turns 1 -exec "$here/turnByInput.cs"

# The plan view shot after the two clicks shows the unit's plan at each clicked point, in the dark
# blue team 1's plans draw in; the shot taken before the first click shows none there. The planner's
# progress bar shows its green at the end of its filled part in the shot before the clicks and in the
# shot once the planner is done.
checkWaypoints()
{
   local entry name file x1 y1 x2 y2 kind folder="" table="$work/waypoints.pixels"
   : > "$table"
   for entry in "${shots[@]}"; do
      read -r name file x1 y1 x2 y2 <<< "$entry"
      folder=$(dirname "$file")
      kind=has
      [ "$name" = selected ] && kind=lacks
      echo "$name $kind $((x1 - 8)) $((y1 - 8)) $((x1 + 8)) $((y1 + 8)) 23 61 153 16" >> "$table"
      echo "$name $kind $((x2 - 8)) $((y2 - 8)) $((x2 + 8)) $((y2 + 8)) 23 61 153 16" >> "$table"
   done
   for entry in "${bars[@]}"; do
      read -r name x1 y1 x2 y2 <<< "$entry"
      echo "$name has $x1 $y1 $x2 $y2 90 200 110 16" >> "$table"
   done
   [ ${#shots[@]} -eq 2 ] && [ ${#bars[@]} -eq 2 ] && python3 "$here/pixels.py" "$folder" "$table" >&2 && return 0
   cat "$table" >&2
   echo "turnByInput: the waypoints are not drawn where they were clicked" >&2
   return 1
}

shots=()
bars=()
# The shots and the bars the script names, for checkWaypoints.
noteLine()
{
   case $1 in
      shot\ *) [ "${1#shot ready}" = "$1" ] && shots+=("${1#shot }") ;;
      bar\ *) bars+=("${1#bar }") ;;
   esac
}
INPUT_LINE_HANDLER=noteLine
driveInput turnByInput "$work/output" $pid || exit 1
# No console error or warning line in the run, and no call of a function the game does not define.
. "$here/consoleErrors.sh"
checkWaypoints && checkConsole turnByInput "$work/data/inputErrors.log" "$work/output" && exit 0
cat "$work/output" >&2
exit 1
