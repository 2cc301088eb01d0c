#!/usr/bin/env bash
# The map screen's unit markers, played with xdotool in a window on Xvfb at 800 x 600: from the
# player's planning, mapMarkers.cs opens the map with M and clicks the marker of a unit of team 1,
# which must then be selected; in the map's capture each marker's centre must show its team's dot
# (team 1's blue, team 2's orange: core/art/VL2_Minimap) and both teams must have markers. No console
# error or warning line may appear but those awaitedErrors.txt lets pass.
#
#    mapMarkers.sh VL2 SEED
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inputDriver.sh"
needsInputPrograms mapMarkers
if [ -z "${INPUT_DRIVER_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 800x600x24" env INPUT_DRIVER_DISPLAY=1 "$0" "$@"
fi
startGame "$vl2" -seed "$seed" -turns 1 -exec "$here/mapMarkers.cs"
: > "$work/markers"
noteLine()
{
   case $1 in
      marker\ *) echo "${1#marker }" >> "$work/markers" ;;
   esac
}
INPUT_LINE_HANDLER=noteLine
driveInput mapMarkers "$work/output" $pid || exit 1
HERE="$here" python3 - "$work/markers" << 'PYTHON' || exit 1
import os
import sys
sys.path.insert(0, os.environ["HERE"])
import pixels
COLOURS = {1: (38, 102, 255), 2: (255, 128, 13)}
faults, teams, images = [], set(), {}
for line in open(sys.argv[1]):
    shot, unit, team, x, y = line.split()
    team, x, y = int(team), int(x), int(y)
    teams.add(team)
    if shot not in images:
        images[shot] = pixels.read_png(shot)
    width, height, step, rows = images[shot]
    p = tuple(rows[y][x * step:x * step + 3])
    if any(abs(a - b) > 40 for a, b in zip(p, COLOURS[team])):
        faults.append("unit %s's marker at %d %d shows %s, not team %d's dot" % (unit, x, y, p, team))
if teams != {1, 2}:
    faults.append("markers of the teams %s only" % sorted(teams))
for fault in faults:
    print("mapMarkers: " + fault)
sys.exit(1 if faults else 0)
PYTHON
. "$here/consoleErrors.sh"
checkConsole mapMarkers "$work/data/inputErrors.log" "$work/output"
