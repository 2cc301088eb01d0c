#!/usr/bin/env bash
# The minimap's frame round the planning camera's view, in a window on Xvfb at 800 x 600:
# minimapFrame.cs puts the camera's view in the game zone's middle, across its edges and over its
# corners and captures each, and minimapFrame.py checks that the frame shows and stays within 20
# pixels of the minimap. No console error line may appear.
#
#    minimapFrame.sh VL2 SEED
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow minimapFrame
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed "$seed" -turns 1 \
   -exec "$here/minimapFrame.cs" > "$work/output" 2> "$work/log"
status=$?
failed=0
if [ $status -ne 0 ]; then
   echo "minimapFrame: vl2 exited with status $status" >&2
   failed=1
fi
if grep -q '^mf: fault' "$work/output"; then
   grep '^mf: fault' "$work/output" | sed 's/^/minimapFrame: /' >&2
   failed=1
fi
python3 "$here/minimapFrame.py" "$work/output" | sed 's/^/minimapFrame: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
if grep -qE 'error|Unknown command' "$work/output" "$work/log"; then
   grep -E 'error|Unknown command' "$work/output" "$work/log" | sed 's/^/minimapFrame: console: /' >&2
   failed=1
fi
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
