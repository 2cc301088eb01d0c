#!/usr/bin/env bash
# The minimap's walls, in a window on Xvfb at 800 x 600: minimapWalls.cs captures the planning
# screen's minimap (with "watch", of a planner-against-planner match) and dumps the level's walls to
# the console log, and minimapWalls.py finds every wall on the capture. No console error line may
# appear.
#
#    minimapWalls.sh VL2 SEED [watch]
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
mode=()
[ "${3:-}" = watch ] && mode=(-aivsai)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow minimapWalls
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed "$seed" -turns 1 "${mode[@]}" \
   -verbose -exec "$here/minimapWalls.cs" > "$work/output" 2> "$work/log"
status=$?
failed=0
if [ $status -ne 0 ]; then
   echo "minimapWalls: vl2 exited with status $status" >&2
   failed=1
fi
if grep -q '^mm: fault' "$work/output"; then
   grep '^mm: fault' "$work/output" | sed 's/^/minimapWalls: /' >&2
   failed=1
fi
python3 "$here/minimapWalls.py" "$work/output" "$work/log" | sed 's/^/minimapWalls: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
if grep -qE 'error|Unknown command' "$work/output"; then
   grep -E 'error|Unknown command' "$work/output" | sed 's/^/minimapWalls: console: /' >&2
   failed=1
fi
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
