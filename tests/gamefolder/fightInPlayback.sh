#!/usr/bin/env bash
# A shot in a turn's playback as a player watching planner against planner sees it, in a window on
# Xvfb at 800 x 600: fightInPlayback.cs pauses the playback at the turn's first shot and captures
# the view; fightPixels.py checks the shooter and the target in their teams' colours, the flash at
# the muzzle, the flash standing still while the playback is paused, and the moving units' models
# drawn where their move programs take them. No console error or warning line may appear but those
# awaitedErrors.txt lets pass.
#
#    fightInPlayback.sh VL2 SEED
#
# SEED is a match whose first turn has a shot. Without xvfb-run the test is skipped (exit 77), or
# fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow fightInPlayback
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed "$seed" -turns 1 \
   -exec "$here/fightInPlayback.cs" > "$work/output" 2>&1
status=$?
failed=0
if [ $status -ne 0 ]; then
   echo "fightInPlayback: vl2 exited with status $status" >&2
   failed=1
fi
grep '^fight: ' "$work/output" >&2
python3 "$here/fightPixels.py" < "$work/output" | sed 's/^/fightInPlayback: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
if grep -qE 'error|Unknown command' "$work/output"; then
   grep -E 'error|Unknown command' "$work/output" | sed 's/^/fightInPlayback: console: /' >&2
   failed=1
fi
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
