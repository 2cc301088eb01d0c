#!/usr/bin/env bash
# The planning view under advanced lighting, in a window on Xvfb at 800 x 600: the plan view is
# 600 pixels of the 800-pixel window, and its lights must light all of it as the basic lighting
# does (they once lit only its left three quarters: the light buffer took the window's width). In
# the view's right quarter of seed 1's opening view a building's wall and its room's tiled floor
# show in their colours, and the room's light stops at its bottom wall. The sun casts each unit's
# shadow on the floor: beside every unit of the squad in view the floor on the side away from the
# sun (up and right on the screen) is darker than in the same view captured with shadows off, and
# the floor on the sun's side is not. No console error or warning line may appear but those
# awaitedErrors.txt lets pass.
#
#    advancedLighting.sh VL2 SEED
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow advancedLighting
xvfb-run -a -s "-screen 0 800x600x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed "$seed" -turns 1 \
   -exec "$here/advancedLighting.cs" > "$work/output" 2>&1
status=$?
failed=0
if [ $status -ne 0 ]; then
   echo "advancedLighting: vl2 exited with status $status" >&2
   failed=1
fi
shot=$(sed -n 's/^light: shot //p' "$work/output")
if [ -z "$shot" ]; then
   grep '^light: ' "$work/output" | sed 's/^/advancedLighting: /' >&2
   failed=1
else
   cat > "$work/light.pixels" << 'TABLE'
# The wall's grey and the room's dark-blue tiles in the view's right quarter.
planning has 455 0 595 300 140 140 153 12
planning has 455 0 595 300 34 48 69 8
TABLE
   python3 "$here/pixels.py" "$(dirname "$shot")" "$work/light.pixels" | sed 's/^/advancedLighting: /' >&2
   [ "${PIPESTATUS[0]}" = 0 ] || failed=1
   # The right-hand room's light lights the ground past its open right side, but none of the ground
   # below its bottom wall, nearer to it than that (the ground's unlit 34, 36, 32).
   python3 "$here/wallLight.py" "$shot" 275,418,485,500 515,250,540,350 34 36 32 | sed 's/^/advancedLighting: /' >&2
   [ "${PIPESTATUS[0]}" = 0 ] || failed=1
   unshadowed=$(sed -n 's/^light: unshadowed //p' "$work/output")
   units=$(sed -n 's/^light: unit \([0-9]*\) \([0-9]*\)$/\1,\2/p' "$work/output")
   if [ -z "$unshadowed" ] || [ -z "$units" ]; then
      echo "advancedLighting: no capture without shadows, or no unit in view" >&2
      failed=1
   else
      # shellcheck disable=SC2086
      python3 "$here/unitShadow.py" "$shot" "$unshadowed" 1,-1 $units | sed 's/^/advancedLighting: /' >&2
      [ "${PIPESTATUS[0]}" = 0 ] || failed=1
   fi
fi
if grep -qE 'error|Unknown command' "$work/output"; then
   grep -E 'error|Unknown command' "$work/output" | sed 's/^/advancedLighting: console: /' >&2
   failed=1
fi
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
