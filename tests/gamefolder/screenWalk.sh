#!/usr/bin/env bash
# The shipped game's screens in a window on Xvfb (real OpenGL on Mesa): screenWalk.cs walks them
# and captures each; pixels.py checks the captures against screenWalk.pixels; any console error or
# warning line of the run fails the walk, but for the lines awaitedErrors.txt lets pass, and so does
# any call of a function the game does not define.
#
#    screenWalk.sh VL2
#
# Without xvfb-run the walk is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow screenWalk
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed 7 -turns 1 -exec "$here/screenWalk.cs" \
   > "$work/output" 2>&1
status=$?
shots=$(sed -n 's/^walk: done //p' "$work/output")
if [ $status -ne 0 ] || [ -z "$shots" ]; then
   cat "$work/output" >&2
   echo "screenWalk: the walk did not finish (status $status)" >&2
   exit 1
fi
failed=0
# The waypoints placed in planning, drawn in the dark blue of team 1's plans where they were placed.
cp "$here/screenWalk.pixels" "$work/pixels"
sed -n 's/^walk: waypoint //p' "$work/output" | while read -r x y; do
   echo "planning has $((x - 8)) $((y - 8)) $((x + 8)) $((y + 8)) 23 61 153 16" >> "$work/pixels"
done
if [ "$(grep -c '^walk: waypoint ' "$work/output")" != 2 ]; then
   echo "screenWalk: the walk placed no waypoints" >&2
   failed=1
fi
python3 "$here/pixels.py" "$shots" "$work/pixels" >&2 || failed=1
. "$here/consoleErrors.sh"
unexpectedErrors "$shots/errors.log" | sed 's/^/screenWalk: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
unknownCommands "$work/output" | sed 's/^/screenWalk: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
exit $failed
