# Sourced by the tests that play the game with xdotool in a window on Xvfb. The game's test script
# names on lines "input: ..." what a player does, and driveInput does it:
#    click X Y    a press and release of the left button at the window point
#    double X Y   a double click there, the two clicks 80 ms apart
#    key NAME     a key press, sent to the window (it takes the focus)
# and ends on "input: done ..." or "input: failed ...". Other "input: " lines go to the function
# named by INPUT_LINE_HANDLER, when it is set.
#
#    driveInput NAME OUTPUT PID
#
# NAME names the test in its messages; OUTPUT is the file vl2 (process PID) writes its output to.
# The status is 0 when the script said "done" and vl2 ended with status 0; vl2's output is printed
# otherwise.

# needsInputPrograms NAME: skips the test (exit 77) when xvfb-run or xdotool is missing, or fails it
# when VL2_REQUIRE_PEERS=1.
needsInputPrograms()
{
   local program
   for program in xvfb-run xdotool; do
      if ! command -v $program > /dev/null; then
         echo "$1: $program is not installed" >&2
         [ "${VL2_REQUIRE_PEERS:-0}" = 1 ] && exit 1
         exit 77
      fi
   done
}

# underXvfb ARGS: runs the test script again, with ARGS, under xvfb-run (once: the run inside goes on).
underXvfb()
{
   if [ -z "${INPUT_DRIVER_DISPLAY:-}" ]; then
      exec xvfb-run -a -s "-screen 0 1280x1024x24" env INPUT_DRIVER_DISPLAY=1 "$0" "$@"
   fi
}

# startGame VL2 ARGS: starts vl2 with ARGS in the background, its output in $work/output and its
# process in $pid; $work, with the run's TMPDIR and XDG_DATA_HOME, goes when the test ends.
startGame()
{
   local vl2=$1
   shift
   work=$(mktemp -d)
   mkdir "$work/tmp"
   export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=x11
   "$vl2" "$@" > "$work/output" 2>&1 &
   pid=$!
   trap 'kill $pid 2> /dev/null; rm -rf "$work"' EXIT
}

driveInput()
{
   local name=$1 output=$2 pid=$3 window="" done=0 pass line x y status
   local -a lines
   # Each line is acted on once; the game waits for what an input does, so the loop only follows
   # the output.
   local ended=0
   for ((pass = 0; pass < 3000; pass++)); do
      # Whether vl2 ended is asked before its output is read: its last lines are then read too.
      kill -0 "$pid" 2> /dev/null || ended=1
      mapfile -t lines < <(sed -n 's/^input: //p' "$output")
      while [ $done -lt ${#lines[@]} ]; do
         line=${lines[$done]}
         done=$((done + 1))
         if [ -z "$window" ]; then
            case $line in
               click\ * | double\ * | key\ *) window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1) ;;
            esac
         fi
         case $line in
            click\ *)
               read -r _ x y <<< "$line"
               xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
               ;;
            double\ *)
               read -r _ x y <<< "$line"
               xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 click --repeat 2 --delay 80 1
               ;;
            key\ *)
               xdotool windowfocus --sync "$window" key "${line#key }"
               ;;
            done | done\ *)
               wait "$pid"
               status=$?
               [ $status -eq 0 ] && return 0
               cat "$output" >&2
               echo "$name: vl2 exited with status $status" >&2
               return 1
               ;;
            failed | failed\ *)
               wait "$pid"
               cat "$output" >&2
               return 1
               ;;
            *)
               [ -n "${INPUT_LINE_HANDLER:-}" ] && "$INPUT_LINE_HANDLER" "$line"
               ;;
         esac
      done
      if [ $ended -eq 1 ]; then
         cat "$output" >&2
         echo "$name: vl2 ended before the script was done" >&2
         return 1
      fi
      sleep 0.1
   done
   cat "$output" >&2
   echo "$name: the script did not finish" >&2
   return 1
}
