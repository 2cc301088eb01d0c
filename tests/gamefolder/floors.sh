#!/usr/bin/env bash
# The level's floors in the shipped game's planning view, in a window on Xvfb: floors.cs starts a
# match and captures the view, in the shipped level and (floorsYards.cs) in one with yards;
# pixels.py checks the captures against floors.pixels and foyerLight.py the lights over the foyers'
# tiles in the shipped level's; any console error line of either run fails the test.
#
#    floors.sh VL2
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow floors
# The shipped level, then one with yards cut out of its buildings: both captures land in one folder.
shots=""
for exec in floors.cs floorsYards.cs; do
   xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed 7 -turns 1 -exec "$here/$exec" \
      > "$work/output" 2>&1
   status=$?
   shot=$(sed -n 's/^floors: //p' "$work/output")
   if [ $status -ne 0 ] || [ -z "$shot" ]; then
      cat "$work/output" >&2
      echo "floors: the view of $exec was not captured (status $status)" >&2
      exit 1
   fi
   shots="$shots ${shot%.png}"
done
failed=0
python3 "$here/pixels.py" "$(dirname "$shot")" "$here/floors.pixels" | sed 's/^/floors: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
# The room lights over the foyers fall off from their centres (the plan view is the window less the
# 200-pixel panel).
python3 "$here/foyerLight.py" "$(dirname "$shot")/planning.png" 1080 | sed 's/^/floors: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
# No console error line in either run (a level that does not load among them).
. "$here/consoleErrors.sh"
for shot in $shots; do
   unexpectedErrors "${shot}Errors.log" | sed 's/^/floors: /' >&2
   [ "${PIPESTATUS[0]}" = 0 ] || failed=1
done
exit $failed
