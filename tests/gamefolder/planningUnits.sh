#!/usr/bin/env bash
# The player's squad in the planning view at its opening zoom, played with xdotool in a window on
# Xvfb at 800 x 600: planningUnits.cs clicks each unit of team 1 the view shows on its model (each
# must then be selected) and names each unit's screen point in its capture, where the model must be
# drawn in team 1's blue at least 16 pixels across in one direction. No console error or warning
# line may appear but those awaitedErrors.txt lets pass.
#
#    planningUnits.sh VL2 SEED
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inputDriver.sh"
needsInputPrograms planningUnits
if [ -z "${INPUT_DRIVER_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 800x600x24" env INPUT_DRIVER_DISPLAY=1 "$0" "$@"
fi
startGame "$vl2" -seed "$seed" -turns 1 -exec "$here/planningUnits.cs"
units=()
noteLine()
{
   case $1 in
      unit\ *) units+=("${1#unit }") ;;
   esac
}
INPUT_LINE_HANDLER=noteLine
driveInput planningUnits "$work/output" $pid || exit 1
# The model's extent: the team's blue pixels joined to the unit's point within 30 pixels of it.
for entry in "${units[@]}"; do
   read -r file id x y <<< "$entry"
   HERE="$here" python3 - "$file" "$x" "$y" "$id" << 'PYTHON' || exit 1
import os
import sys
sys.path.insert(0, os.environ["HERE"])
import pixels
width, height, step, rows = pixels.read_png(sys.argv[1])
cx, cy, unit = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
blue = (38, 102, 255)
found = [(x, y) for y in range(max(cy - 30, 0), min(cy + 31, height)) for x in range(max(cx - 30, 0), min(cx + 31, width))
         if all(abs(rows[y][x * step + i] - blue[i]) <= 40 for i in range(3))]
if not found:
    print("planningUnits: unit %s: no model drawn round %d %d" % (unit, cx, cy))
    sys.exit(1)
across = max(max(x for x, _ in found) - min(x for x, _ in found), max(y for _, y in found) - min(y for _, y in found)) + 1
print("planningUnits: unit %s is %d pixels across" % (unit, across))
sys.exit(0 if across >= 16 else 1)
PYTHON
done
. "$here/consoleErrors.sh"
checkConsole planningUnits "$work/data/inputErrors.log" "$work/output"
