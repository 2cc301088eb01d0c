#!/usr/bin/env bash
# The player's squad in the planning view at its opening zoom, played with xdotool in a window on
# Xvfb at 800 x 600: planningUnits.cs clicks each unit of team 1 the view shows on its model and
# then on its marker, the square drawn beside it, which this script finds in the capture (each
# click must select the unit) and names each unit's screen point in its capture, where the model must be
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
# Each unit's marker, the square drawn beside its model: its centre goes to marker<ID>.txt in
# the game's user folder ("none" when no marker is drawn near the unit), where the script reads it.
noteLine()
{
   case $1 in
      unit\ *)
         units+=("${1#unit }")
         read -r _ file id x y <<< "$1"
         HERE="$here" python3 - "$file" "$x" "$y" > "$work/marker$id" << 'PYTHON'
import os
import sys
sys.path.insert(0, os.environ["HERE"])
import pixels
width, height, step, rows = pixels.read_png(sys.argv[1])
cx, cy = int(sys.argv[2]), int(sys.argv[3])
blue = (38, 102, 255)


def drawn(x, y):
    """The team's blue, or the pale tint it takes under a bright room light."""
    r, g, b = rows[y][x * step:x * step + 3]
    return all(abs(c - blue[i]) <= 40 for i, c in enumerate((r, g, b))) or (r >= 150 and g >= 200 and b >= 200)


# The drawn pixels round the unit's point in 4-connected pieces: the one nearest the point is the
# model's body, the next nearest of at least 25 pixels lying wholly above the point the marker.
left, top, right, bottom = max(cx - 40, 0), max(cy - 40, 0), min(cx + 41, width), min(cy + 41, height)
seen, pieces = set(), []
for y in range(top, bottom):
    for x in range(left, right):
        if (x, y) in seen or not drawn(x, y):
            continue
        piece, todo = [], [(x, y)]
        seen.add((x, y))
        while todo:
            px, py = todo.pop()
            piece.append((px, py))
            for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                if left <= nx < right and top <= ny < bottom and (nx, ny) not in seen and drawn(nx, ny):
                    seen.add((nx, ny))
                    todo.append((nx, ny))
        pieces.append(piece)
pieces.sort(key=lambda piece: min((x - cx) ** 2 + (y - cy) ** 2 for x, y in piece))
# The marker stands above the model's point; another unit's body or marker lies farther off.
others = [piece for piece in pieces[1:] if len(piece) >= 25 and max(y for _, y in piece) < cy]
if others:
    marker = others[0]
    print("%d %d" % (sum(x for x, _ in marker) // len(marker), sum(y for _, y in marker) // len(marker)))
else:
    print("none")
PYTHON
         # Moved into place whole: the script must not read a half-written file.
         mv "$work/marker$id" "$(dirname "$file")/marker$id.txt"
         ;;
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
