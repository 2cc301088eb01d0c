#!/usr/bin/env bash
# A grenade's blast in a turn's playback, in the window (-aivsai, on Xvfb), is shown as the game's
# blast: an explosion object of the blast's datablock in the game's view, on the floor where the
# match put the blast, and the blast's sound playing; the explosion is gone once its life is over.
#
#    blastInPlayback.sh VL2 SEED
#
# SEED is a match whose first turn throws a grenade. No console error line may appear but those
# awaitedErrors.txt lets pass. Without xvfb-run the test is skipped (exit 77), or fails when
# VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v xvfb-run > /dev/null; then
   echo "blastInPlayback: xvfb-run is not installed" >&2
   [ "${VL2_REQUIRE_PEERS:-0}" = 1 ] && exit 1
   exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data"
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$vl2" -aivsai -seed "$seed" -turns 1 \
   -exec "$here/blastInPlayback.cs" > "$work/output" 2>&1
status=$?
failed=0
fail()
{
   echo "blastInPlayback: $1" >&2
   failed=1
}
[ $status -eq 0 ] || fail "vl2 exited with status $status"
object=$(sed -n 's/^blast: object //p' "$work/output")
sound=$(sed -n 's/^blast: sound //p' "$work/output")
if [ -z "$object" ]; then
   fail "no blast in the playback"
else
   read -r x y z word datablock <<< "$object"
   [ "$datablock" = BlastExplosion ] || fail "the explosion is a $datablock, not the game's blast"
   # The blast goes off at the floor (height 0) and shows half a unit above it, inside the level.
   [ "$z" = 0.5 ] || fail "the explosion stands at height $z"
   awk -v x="$x" -v y="$y" 'BEGIN { exit !(x > 0 && y > 0) }' || fail "the explosion stands outside the level at $x $y"
   case $sound in
      *"status=playing"*"track=BlastSound"*) ;;
      *) fail "the blast's sound does not play: $sound" ;;
   esac
   grep -q '^blast: gone yes$' "$work/output" || fail "the explosion outlives its blast"
fi
. "$here/consoleErrors.sh"
unexpectedErrors "$work/data/blastErrors.log" | sed 's/^/blastInPlayback: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
unknownCommands "$work/output" | sed 's/^/blastInPlayback: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || failed=1
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
