#!/usr/bin/env bash
# The map screen over a plan, in a window on Xvfb at 800 x 600: mapPlans.cs gives the squad's
# first unit two waypoints, opens the map at the planning view's opening zoom and again after
# seven steps of the mouse wheel, and mapPlans.py checks each capture: the map looks straight down
# on the whole game zone, and the plan is drawn at its place and its size, never across the map.
# No console error or warning line may appear but those awaitedErrors.txt lets pass.
#
#    mapPlans.sh VL2 SEED
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow mapPlans
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed "$seed" -turns 1 \
   -exec "$here/mapPlans.cs" > "$work/output" 2>&1
status=$?
failed=0
if [ $status -ne 0 ]; then
   echo "mapPlans: vl2 exited with status $status" >&2
   failed=1
fi
if grep -q '^map: fault' "$work/output"; then
   grep '^map: fault' "$work/output" | sed 's/^/mapPlans: /' >&2
   failed=1
fi
python3 "$here/mapPlans.py" "$work/output" | sed 's/^/mapPlans: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
if grep -qE 'error|Unknown command' "$work/output"; then
   grep -E 'error|Unknown command' "$work/output" | sed 's/^/mapPlans: console: /' >&2
   failed=1
fi
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
