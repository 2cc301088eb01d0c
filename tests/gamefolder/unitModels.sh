#!/usr/bin/env bash
# The unit models in the shipped game's planning and playback views, in a window on Xvfb:
# unitModels.cs names, per capture, the screen points of a unit of each team standing inside a
# building; the model must be drawn there in its team's colour (blue and orange,
# game/data/display/teams.cs), and not in the other team's.
#
#    unitModels.sh VL2
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow unitModels
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed 7 -turns 1 -exec "$here/unitModels.cs" \
   > "$work/output" 2>&1
status=$?
sed -n 's/^models: //p' "$work/output" > "$work/shots"
if [ $status -ne 0 ] || [ "$(wc -l < "$work/shots")" != 2 ]; then
   cat "$work/output" >&2
   echo "unitModels: the views were not captured (status $status)" >&2
   exit 1
fi
blue="38 102 255"
orange="255 128 13"
: > "$work/models.pixels"
while read -r shot x1 y1 x2 y2; do
   name=$(basename "$shot" .png)
   area1="$((x1 - 3)) $((y1 - 3)) $((x1 + 3)) $((y1 + 3))"
   area2="$((x2 - 3)) $((y2 - 3)) $((x2 + 3)) $((y2 + 3))"
   printf '%s has %s %s 16\n%s lacks %s %s 40\n' "$name" "$area1" "$blue" "$name" "$area1" "$orange" \
      >> "$work/models.pixels"
   printf '%s has %s %s 16\n%s lacks %s %s 40\n' "$name" "$area2" "$orange" "$name" "$area2" "$blue" \
      >> "$work/models.pixels"
   folder=$(dirname "$shot")
done < "$work/shots"
python3 "$here/pixels.py" "$folder" "$work/models.pixels" | sed 's/^/unitModels: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || exit 1
