#!/usr/bin/env bash
# A player's turn played with xdotool in a window on Xvfb: turnByInput.cs names each point to
# click on a line "input: click X Y" and each key to press on a line "input: key NAME", and this
# script clicks or presses it; the script checks what the input did and ends with "input: done ..."
# (or "input: failed ..."). On "input: shot ..." lines it notes the plan view's captures, in which
# it looks for the clicked waypoints. No console error or warning line may appear but those
# awaitedErrors.txt lets pass.
#
#    turnByInput.sh VL2
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
for program in xvfb-run xdotool; do
   if ! command -v $program > /dev/null; then
      echo "turnByInput: $program is not installed" >&2
      [ "${VL2_REQUIRE_PEERS:-0}" = 1 ] && exit 1
      exit 77
   fi
done
if [ -z "${TURN_BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env TURN_BY_INPUT_DISPLAY=1 "$0" "$@"
fi
work=$(mktemp -d)
mkdir "$work/tmp"
export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=x11
"$vl2" -seed 7 -turns 1 -exec "$here/turnByInput.cs" > "$work/output" 2>&1 &
pid=$!
trap 'kill $pid 2> /dev/null; rm -rf "$work"' EXIT

# The plan view shot after the two clicks shows the unit's plan at each clicked point, in the dark
# blue team 1's plans draw in; the shot taken before the first click shows none there. The planner's
# progress bar shows its green at the end of its filled part in the shot before the clicks and in the
# shot once the planner is done.
checkWaypoints()
{
   local entry name file x1 y1 x2 y2 kind folder="" table="$work/waypoints.pixels"
   : > "$table"
   for entry in "${shots[@]}"; do
      read -r name file x1 y1 x2 y2 <<< "$entry"
      folder=$(dirname "$file")
      kind=has
      [ "$name" = selected ] && kind=lacks
      echo "$name $kind $((x1 - 8)) $((y1 - 8)) $((x1 + 8)) $((y1 + 8)) 23 61 153 16" >> "$table"
      echo "$name $kind $((x2 - 8)) $((y2 - 8)) $((x2 + 8)) $((y2 + 8)) 23 61 153 16" >> "$table"
   done
   for entry in "${bars[@]}"; do
      read -r name x1 y1 x2 y2 <<< "$entry"
      echo "$name has $x1 $y1 $x2 $y2 90 200 110 16" >> "$table"
   done
   [ ${#shots[@]} -eq 2 ] && [ ${#bars[@]} -eq 2 ] && python3 "$here/pixels.py" "$folder" "$table" >&2 && return 0
   cat "$table" >&2
   echo "turnByInput: the waypoints are not drawn where they were clicked" >&2
   return 1
}

# No console error or warning line in the run, and no call of a function the game does not define.
noConsoleLines()
{
   . "$here/consoleErrors.sh"
   unexpectedErrors "$work/data/inputErrors.log" | sed 's/^/turnByInput: /' >&2
   [ "${PIPESTATUS[0]}" = 0 ] || return 1
   unknownCommands "$work/output" | sed 's/^/turnByInput: /' >&2
   [ "${PIPESTATUS[0]}" = 0 ]
}

window=""
done=0
shots=()
bars=()
# Each line is acted on once; the game waits for its clicks, so the loop only follows the output.
for ((pass = 0; pass < 1200; pass++)); do
   mapfile -t lines < <(sed -n 's/^input: //p' "$work/output")
   while [ $done -lt ${#lines[@]} ]; do
      line=${lines[$done]}
      done=$((done + 1))
      case $line in
         click\ *)
            if [ -z "$window" ]; then
               window=$(xdotool search --sync --onlyvisible --pid $pid | head -1)
            fi
            read -r _ x y <<< "$line"
            xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
            ;;
         key\ *)
            # Keys go to the window that has the focus.
            xdotool windowfocus --sync "$window" key "${line#key }"
            ;;
         shot\ *)
            [ "${line#shot ready}" = "$line" ] && shots+=("${line#shot }")
            ;;
         bar\ *)
            bars+=("${line#bar }")
            ;;
         done\ *)
            wait $pid
            status=$?
            [ $status -eq 0 ] && checkWaypoints && noConsoleLines && exit 0
            cat "$work/output" >&2
            exit 1
            ;;
         failed\ *)
            wait $pid
            cat "$work/output" >&2
            exit 1
            ;;
      esac
   done
   if ! kill -0 $pid 2> /dev/null; then
      cat "$work/output" >&2
      echo "turnByInput: vl2 ended before the turn was played" >&2
      exit 1
   fi
   sleep 0.1
done
cat "$work/output" >&2
echo "turnByInput: the turn did not finish" >&2
exit 1
