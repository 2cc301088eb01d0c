# Sourced by the tests that drive vl2 with real input under Xvfb. playByInput NAME DRIVER ARGS...
# runs "vl2 ARGS... -exec DRIVER" in the X server the test runs in and acts on every line the driver
# prints as "input: ...":
#    click X Y [BUTTON]           a click at the window point (button 1 by default, 3 the right one)
#    drag X1 Y1 X2 Y2 [BUTTON]    press at the first point, move in steps to the second, release
#    move X Y                     the pointer moved to the window point, no button pressed
#    press X Y [BUTTON]           the button pressed at the window point and held: moves then drag,
#    release [BUTTON]             until it is let go (a drag the driver follows step by step)
#    key NAME                     a key (xdotool's names: f11, ctrl+z, Return)
#    keys NAME...                 keys one after the other, with no focus change between them
#    keydown NAME | keyup NAME    a key pressed and held, or let go (alt, shift, ctrl)
#    move X Y                     the mouse moved to the window point, no button held
#    type TEXT                    the text typed into the window
#    sync                         F12, which the driver counts: the window takes its input in order,
#                                 so once the driver has counted it, every input before it is in
#    pixels SHOT KIND ...         a line of pixels.py's table for the capture SHOT.png of the run's
#                                 data folder, checked once the driver is done
#    done TEXT | failed TEXT      the driver's end: vl2 must then exit 0 after done
# The driver waits for what each input did before it names the next, so no step depends on timing.
# It logs the run's console errors and warnings to $XDG_DATA_HOME/NAME.log; playByInput fails on any
# of them that awaitedErrors.txt (or the patterns in $allowedErrors, one a line) does not let pass,
# and on any call of a function nobody defined. The output is kept in $work/NAME.out.
#
# With VL2_KEEP_CAPTURES=FOLDER the run's captures and logs are copied there for a look.
#
# Needs $work and $vl2; without xvfb-run or xdotool, needInput skips the test (exit 77), or fails it
# when VL2_REQUIRE_PEERS=1, and otherwise runs the whole test script again inside xvfb-run.

needInput()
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

playByInput()
{
   local name=$1 driver=$2 output="$work/$1.out" table="$work/$1.pixels" pid window="" done=0 pass line status
   shift 2
   : > "$table"
   : > "$output"
   # A click that gives the window the focus is a click too (SDL drops it otherwise).
   SDL_VIDEODRIVER=x11 SDL_MOUSE_FOCUS_CLICKTHROUGH=1 "$vl2" "$@" -exec "$driver" > "$output" 2>&1 &
   pid=$!
   for ((pass = 0; pass < 8000; pass++)); do
      mapfile -t lines < <(sed -n 's/^input: //p' "$output")
      while [ $done -lt ${#lines[@]} ]; do
         line=${lines[$done]}
         done=$((done + 1))
         if [ -z "$window" ] && [[ $line != done\ * && $line != failed\ * ]]; then
            window=$(xdotool search --sync --onlyvisible --pid $pid | head -1)
            xdotool windowfocus --sync "$window"
         fi
         case $line in
            click\ *)
               read -r _ x y button <<< "$line"
               xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 mousedown "${button:-1}" sleep 0.1 \
                  mouseup "${button:-1}"
               ;;
            move\ *)
               read -r _ x y <<< "$line"
               xdotool mousemove --window "$window" "$x" "$y"
               ;;
            press\ *)
               read -r _ x y button <<< "$line"
               xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 mousedown "${button:-1}"
               ;;
            release*)
               read -r _ button <<< "$line"
               xdotool mouseup "${button:-1}"
               ;;
            drag\ *)
               read -r _ x1 y1 x2 y2 button <<< "$line"
               xdotool mousemove --window "$window" "$x1" "$y1" sleep 0.1 mousedown "${button:-1}" sleep 0.1
               for step in 1 2 3 4 5 6; do
                  xdotool mousemove --window "$window" $((x1 + (x2 - x1) * step / 6)) $((y1 + (y2 - y1) * step / 6)) \
                     sleep 0.1
               done
               xdotool mouseup "${button:-1}"
               ;;
            key\ *)
               xdotool windowfocus --sync "$window" key "${line#key }"
               ;;
            keys\ *)
               read -r -a names <<< "${line#keys }"
               xdotool windowfocus --sync "$window" key --delay 40 "${names[@]}"
               ;;
            keydown\ *)
               xdotool windowfocus --sync "$window" keydown "${line#keydown }"
               ;;
            keyup\ *)
               xdotool windowfocus --sync "$window" keyup "${line#keyup }"
               ;;
            move\ *)
               read -r _ x y <<< "$line"
               xdotool mousemove --window "$window" "$x" "$y" sleep 0.1
               ;;
            type\ *)
               xdotool windowfocus --sync "$window" type --delay 40 "${line#type }"
               ;;
            sync)
               xdotool windowfocus --sync "$window" key F12
               ;;
            pixels\ *)
               echo "${line#pixels }" >> "$table"
               ;;
            done\ *)
               wait $pid
               status=$?
               keepCaptures
               if [ $status -ne 0 ]; then
                  cat "$output" >&2
                  echo "$name: vl2 exited with $status" >&2
                  return 1
               fi
               if [ -s "$table" ] && ! python3 "$(dirname "${BASH_SOURCE[0]}")/pixels.py" "$XDG_DATA_HOME" "$table" >&2
               then
                  echo "$name: the captures do not show what the driver expected" >&2
                  return 1
               fi
               consoleLinesOf "$name"
               return
               ;;
            failed\ *)
               wait $pid
               keepCaptures
               cat "$output" >&2
               return 1
               ;;
         esac
      done
      if ! kill -0 $pid 2> /dev/null; then
         cat "$output" >&2
         echo "$name: vl2 ended before the driver was done" >&2
         return 1
      fi
      sleep 0.1
   done
   kill $pid
   cat "$output" >&2
   echo "$name: the driver did not finish" >&2
   return 1
}

keepCaptures()
{
   [ -n "${VL2_KEEP_CAPTURES:-}" ] || return 0
   mkdir -p "$VL2_KEEP_CAPTURES"
   cp "$XDG_DATA_HOME"/*.png "$XDG_DATA_HOME"/*.log "$XDG_DATA_HOME"/*.enc "$XDG_DATA_HOME"/levels/*.enc "$output" "$VL2_KEEP_CAPTURES" 2> /dev/null
   return 0
}

# No console error or warning line but those let pass, and no call of a function nobody defined.
consoleLinesOf()
{
   local name=$1 log="$XDG_DATA_HOME/$1.log" allowed line pattern
   . "$(dirname "${BASH_SOURCE[0]}")/consoleErrors.sh"
   if [ -n "${allowedErrors:-}" ]; then
      allowed="$work/$name.unexpected"
      : > "$allowed"
      while IFS= read -r line; do
         line=${line%$'\r'}
         while IFS= read -r pattern; do
            [[ -n $pattern && $line == $pattern ]] && continue 2
         done <<< "$allowedErrors"
         echo "$line" >> "$allowed"
      done < "$log"
      log=$allowed
   fi
   unexpectedErrors "$log" | sed "s/^/$name: /" >&2
   [ "${PIPESTATUS[0]}" = 0 ] || return 1
   unknownCommands "$work/$name.out" | sed "s/^/$name: /" >&2
   [ "${PIPESTATUS[0]}" = 0 ]
}
