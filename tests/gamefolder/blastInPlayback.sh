#!/usr/bin/env bash
# A grenade's blast in a turn's playback, in the window (-aivsai, on Xvfb), is shown as the game's
# blast: an explosion object of the blast's datablock in the game's view, on the floor where the
# match put the blast, its flame drawn at that point of the screen, its flash brightening the floor
# round it, and the blast's sound playing; the explosion and its flame are gone once its life is
# over. Before the blast, the grenade is drawn where it flies, in its own olive colour.
#
#    blastInPlayback.sh VL2 SEED
#
# SEED is a match whose first turn throws a grenade. No console error or warning line may appear
# but those awaitedErrors.txt lets pass. Without xvfb-run the test is skipped (exit 77), or fails
# when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
seed=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inWindow.sh"
inWindow blastInPlayback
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
   # At the blast's point on the screen (the playback paused, so nothing else moves): the burst's
   # flame, white-hot where its additive sprites pile up, 150 ms into the blast; none of it once
   # the blast is over.
   sed -n 's/^blast: shot //p' "$work/output" > "$work/shots"
   if [ "$(wc -l < "$work/shots")" != 2 ]; then
      fail "the view was not captured during and after the blast"
   else
      : > "$work/blast.pixels"
      while read -r shot px py; do
         area="$((px - 4)) $((py - 4)) $((px + 4)) $((py + 4))"
         case $(basename "$shot" .png) in
            during) printf 'during has %s 255 255 255 8\n' "$area" >> "$work/blast.pixels" ;;
            after) printf 'after lacks %s 255 255 255 40\nafter lacks %s 255 200 100 60\n' "$area" "$area" \
               >> "$work/blast.pixels" ;;
         esac
      done < "$work/shots"
      # The wood floor of the rooms (game/data/display/floors.cs) is drawn in its own colour in the
      # level's ambient light (game/scripts/screens.cs) where no light reaches it, never the
      # backdrop's blue.
      printf 'after has 0 0 600 600 57 41 25 2\n' >> "$work/blast.pixels"
      python3 "$here/pixels.py" "$(dirname "$(head -1 "$work/shots" | cut -d' ' -f1)")" "$work/blast.pixels" \
         | sed 's/^/blastInPlayback: /' >&2
      [ "${PIPESTATUS[0]}" = 0 ] || failed=1
      # The blast's flash brightens the floor round it.
      read -r during px py < "$work/shots"
      after=$(sed -n '2s/ .*//p' "$work/shots")
      python3 "$here/blastLight.py" "$during" "$after" "$px" "$py" | sed 's/^/blastInPlayback: /' >&2
      [ "${PIPESTATUS[0]}" = 0 ] || failed=1
   fi
fi
# A quarter second into its flight the grenade (game/data/display/teams.cs, a 0.8 cube lit of its
# own) covers its point on the screen, off the floor it flies over.
read -r flight fx fy fz <<< "$(sed -n 's/^blast: flight //p' "$work/output")"
if [ -z "${flight:-}" ] || [ "$flight" = none ]; then
   fail "no grenade drawn in flight: ${flight:-the grenade was never thrown}"
else
   # Flat over the floor: the grenade does not leave the ground it flies over.
   [ "$fz" = 0 ] || fail "the grenade flies at height $fz"
   printf 'flight has %s %s %s %s 89 115 51 12
' $((fx - 4)) $((fy - 8)) $((fx + 4)) $((fy + 1)) \
      > "$work/flight.pixels"
   python3 "$here/pixels.py" "$(dirname "$flight")" "$work/flight.pixels" | sed 's/^/blastInPlayback: /' >&2
   [ "${PIPESTATUS[0]}" = 0 ] || failed=1
fi
. "$here/consoleErrors.sh"
checkConsole blastInPlayback "$work/data/blastErrors.log" "$work/output" || failed=1
[ $failed -eq 0 ] || cat "$work/output" >&2
exit $failed
