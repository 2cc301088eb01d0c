#!/usr/bin/env bash
# The headless match's seed watched in the window (-aivsai, on Xvfb) prints the same turn lines:
#
#    watchInWindow.sh VL2 SEED TURNS timed|untimed GOLDEN
#
# GOLDEN is the headless match's golden; its first TURNS turn lines (as many as it holds) must be
# printed, the end screen must say the result, each side's units standing and kills and the turns
# played, the unit of team 1 that falls in turn 1 must lie drawn at its point in turn 2, a gun's
# shot must be heard in a playback, the window must draw at least every 200 ms while the planner
# plans, and no console error or warning line but those awaitedErrors.txt lets pass. When timed,
# each turn's playback must also show its first frame within 1 s of both sides' plans and draw at
# least every 200 ms in its first seconds. Without xvfb-run the test is skipped (exit 77), or fails
# when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
turns=$3
timed=$4
golden=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow watchInWindow
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$vl2" -aivsai -seed "$seed" -turns "$turns" \
   -exec "$here/watchInWindow.cs" > "$work/output" 2>&1
status=$?
grep -E '^turn [0-9]+: ' "$golden" | head -n "$turns" > "$work/expected"
grep -E '^turn [0-9]+: ' "$work/output" | head -n "$(wc -l < "$work/expected")" > "$work/turns"
if [ $status -ne 0 ] || ! diff -u "$work/expected" "$work/turns" >&2; then
   cat "$work/output" >&2
   echo "watchInWindow: the window's match differs from the headless one (status $status)" >&2
   exit 1
fi
# The end screen: the result's title, each side's units standing of the four the shipped squad
# deals and its kills (the other side's fallen), as the run's last turn line has them, and the turns.
last=$(grep -E '^turn [0-9]+: ' "$work/output" | tail -n 1)
read -r played alive1 alive2 <<< "$(sed -E 's/^turn ([0-9]+): team 1 alive ([0-9]+), team 2 alive ([0-9]+),.*/\1 \2 \3/' <<< "$last")"
case "$(sed -n 's/^result: //p' "$work/output")" in
   "team 1 wins"*) title="The blue side wins" ;;
   "team 2 wins"*) title="The orange side wins" ;;
   *) title="Draw" ;;
esac
kills()
{
   [ "$1" = 1 ] && echo "1 kill" || echo "$1 kills"
}
want="watch: end $title|The planner (blue): $alive1 of 4 standing, $(kills $((4 - alive2)))|The planner (orange):"
want+=" $alive2 of 4 standing, $(kills $((4 - alive1)))|Turns played: $played"
if ! grep -qxF -- "$want" "$work/output"; then
   grep '^watch: end ' "$work/output" >&2
   echo "watchInWindow: the end screen does not say \"${want#watch: end }\"" >&2
   exit 1
fi
# The window keeps drawing while the planner plans both sides: no gap of 200 ms or more between two
# frames.
gap=$(sed -n 's/^watch: longest frame gap in planning \([0-9]*\) ms$/\1/p' "$work/output")
if [ -z "$gap" ] || [ "$gap" -ge 200 ]; then
   cat "$work/output" >&2
   echo "watchInWindow: the window went ${gap:-?} ms without a frame while the planner planned" >&2
   exit 1
fi
echo "watchInWindow: the longest frame gap in planning was $gap ms"
# Each turn's playback shows its first frame within 1 s of both sides' plans (the player's "End
# turn"), at turn 10 as at turn 1, and then draws at least every 200 ms.
playbacks=$(grep -c '^watch: turn [0-9]* first playback frame after ' "$work/output")
if [ "$playbacks" -ne "$turns" ]; then
   cat "$work/output" >&2
   echo "watchInWindow: $playbacks playbacks timed, not $turns" >&2
   exit 1
fi
slow=$(sed -n 's/^watch: turn \([0-9]*\) first playback frame after \([0-9]*\) ms, longest gap \([0-9]*\) ms$/\1 \2 \3/p' \
   "$work/output" | awk -v timed="$timed" 'timed == "timed" && ($2 >= 1000 || $3 >= 200)')
if [ -n "$slow" ]; then
   cat "$work/output" >&2
   echo "watchInWindow: playbacks slow to start or to draw (turn, ms to the first frame, longest gap): $slow" >&2
   exit 1
fi
grep -E "^watch: turn (1|$turns) first playback frame" "$work/output" | sed 's/^watch: /watchInWindow: /'
# The unit of team 1 that fell in the first turn lies at its point as the second turn's playback
# starts: the fallen figure drawn there (team 1's blue faded to a tenth, as a dead unit fades), and
# not in the blue team 1's standing units are drawn with. At this distance the figure spans a few
# pixels, so the check finds a dead unit drawn or not, not which way it lies.
fallen=$(sed -n 's/^watch: fallen //p' "$work/output")
if [ -z "$fallen" ]; then
   cat "$work/output" >&2
   echo "watchInWindow: no capture of the fallen unit" >&2
   exit 1
fi
read -r shot x y <<< "$fallen"
name=$(basename "$shot" .png)
area="$((x - 4)) $((y - 4)) $((x + 4)) $((y + 4))"
printf '%s has %s 4 10 25 4\n%s lacks %s 38 102 255 24\n' "$name" "$area" "$name" "$area" > "$work/fallen.pixels"
failed=0
python3 "$here/pixels.py" "$(dirname "$shot")" "$work/fallen.pixels" | sed 's/^/watchInWindow: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
# The first turn's fire is heard, each shot with its gun's sound.
if ! grep -q '^watch: a shot heard$' "$work/output"; then
   echo "watchInWindow: no gun's shot was heard in the playback" >&2
   failed=1
fi
if ! grep -q '^watch: a hit heard$' "$work/output"; then
   echo "watchInWindow: no bullet's hit was heard in the playback" >&2
   failed=1
fi
# Later turns draw what earlier ones left (fallen units among them): no console error or warning on
# the way, and no call of a function the game does not define.
. "$here/consoleErrors.sh"
unexpectedErrors "$work/data/watchErrors.log" | sed 's/^/watchInWindow: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
unknownCommands "$work/output" | sed 's/^/watchInWindow: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
exit $failed
