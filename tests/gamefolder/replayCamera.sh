#!/usr/bin/env bash
# The replay camera of the shipped game in a window on Xvfb at 800 x 600, planner against planner:
# replayCamera.cs samples each turn's field of view and checks every shot's shooter and target on
# screen. Each seed's match must play its turns, fire at least one shot in all, and print no fault.
#
#    replayCamera.sh VL2 TURNS SEED...
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
turns=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow replayCamera
failed=0
for seed in "$@"; do
   xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed "$seed" -turns "$turns" \
      -exec "$here/replayCamera.cs" > "$work/output$seed" 2>&1
   status=$?
   grep '^camera: ' "$work/output$seed" | sed "s/^/seed $seed: /" >&2
   played=$(grep -c '^camera: turn [0-9]*, ' "$work/output$seed")
   shots=$(grep -c '^camera: turn [0-9]* shot ' "$work/output$seed")
   if [ $status -ne 0 ] || [ "$played" -lt 1 ] || grep -q '^camera: fault' "$work/output$seed"; then
      echo "replayCamera: seed $seed failed (status $status, $played turns)" >&2
      [ $status -ne 0 ] && cat "$work/output$seed" >&2
      failed=1
   fi
   total=$((${total:-0} + shots))
done
if [ "${total:-0}" -lt 1 ]; then
   echo "replayCamera: no shot was fired in any match" >&2
   failed=1
fi
exit $failed
