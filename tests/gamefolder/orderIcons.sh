#!/usr/bin/env bash
# An order's icon in the planning view, played with xdotool in a window on Xvfb at 800 x 600:
# orderIcons.cs selects a unit, places a waypoint and clicks "Wait 1 s"; round the wait's icon
# point the capture must then show the wait's clock (art/images/makeImages.py) in the plan's colour
# where the floor lay before: its round rim, and not an outlined square's corner. No console error
# or warning line may appear but those awaitedErrors.txt lets pass.
#
#    orderIcons.sh VL2 SEED
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inputDriver.sh"
needsInputPrograms orderIcons
if [ -z "${INPUT_DRIVER_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 800x600x24" env INPUT_DRIVER_DISPLAY=1 "$0" "$@"
fi
startGame "$vl2" -seed "$seed" -turns 1 -exec "$here/orderIcons.cs"
icon=""
noteLine()
{
   case $1 in
      icon\ *) icon=${1#icon } ;;
   esac
}
INPUT_LINE_HANDLER=noteLine
driveInput orderIcons "$work/output" $pid || exit 1
if [ -z "$icon" ]; then
   echo "orderIcons: the wait's icon point was not named" >&2
   exit 1
fi
read -r before after x y half <<< "$icon"
HERE="$here" python3 - "$before" "$after" "$x" "$y" "$half" << 'PYTHON' || exit 1
import os
import sys
sys.path.insert(0, os.environ["HERE"])
import pixels
before, after = pixels.read_png(sys.argv[1]), pixels.read_png(sys.argv[2])
cx, cy, half = (int(a) for a in sys.argv[3:6])


def at(image, x, y):
    return tuple(image[3][y][x * image[2]:x * image[2] + 3])


def drawn(x, y):
    """Some pixel next to (x, y) shows the plan's blue where the floor lay before."""
    for j in range(y - 1, y + 2):
        for i in range(x - 1, x + 2):
            now, then = at(after, i, j), at(before, i, j)
            if now[2] > now[0] + 40 and max(abs(a - b) for a, b in zip(now, then)) > 40:
                return True
    return False


# The clock's rim below the centre (off the path's connector, which runs along the row of the
# icon's point), and nothing at the icon's corner below and to the left, where an outlined square
# would have its corner and the round clock leaves the floor as it was.
faults = []
if half < 6:
    faults.append("the icon is %d pixels across" % (2 * half))
if not drawn(cx, cy + int(0.8 * half)):
    faults.append("no clock's rim at %d %d: %s, before %s" % (cx, cy + int(0.8 * half), at(after, cx, cy + int(0.8 * half)),
                                                            at(before, cx, cy + int(0.8 * half))))
corner = (cx - int(0.8 * half), cy + int(0.8 * half))
if drawn(*corner):
    faults.append("the icon covers its corner at %d %d: %s, no clock" % (corner + (at(after, *corner),)))
for fault in faults:
    print("orderIcons: " + fault)
sys.exit(1 if faults else 0)
PYTHON
. "$here/consoleErrors.sh"
checkConsole orderIcons "$work/data/inputErrors.log" "$work/output"
