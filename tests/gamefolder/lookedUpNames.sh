#!/usr/bin/env bash
# Every material, prefab, render bin and city layout name the display looks up while a match of the
# shipped game is drawn exists in the shipped game data: planner against planner in the window
# (-aivsai, on Xvfb) through the first turn's planning and playback, with the diagnostic debugger
# lines on (VL2_DEBUG_OUTPUT), which name each one looked up and not found ("...: no material called
# 'NAME'", "...: no prefab or effect called 'NAME'", "...: no render bin called 'NAME'", "...: no
# city layout called 'NAME'"). The test lists those names and fails on any.
#
#    lookedUpNames.sh VL2 SEED
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow lookedUpNames
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 VL2_DEBUG_OUTPUT=1 "$vl2" -aivsai -seed "$seed" \
   -turns 1 -exec "$here/lookedUpNames.cs" > "$work/output" 2>&1
status=$?
failed=0
fail()
{
   echo "lookedUpNames: $1" >&2
   failed=1
}
[ $status -eq 0 ] || fail "vl2 exited with status $status"
grep -q '^names: screen PlaybackGui$' "$work/output" || fail "the playback was never shown"
grep -q '^names: watched$' "$work/output" || fail "the playback did not reach the turn's end"
grep -E ": no (material|prefab or effect|render bin|city layout) called '" "$work/output" | sort -u > "$work/missing"
while IFS= read -r line; do
   fail "looked up and not found: ${line#*: }"
done < "$work/missing"
[ $failed -eq 0 ] || grep -v '^dCompare: ' "$work/output" >&2
exit $failed
