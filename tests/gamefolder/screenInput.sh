#!/usr/bin/env bash
# The shipped game's screens under xdotool's mouse and keys in a window on Xvfb: screenInput.cs says
# what to press on "input: ..." lines (inputDriver.sh) and checks what each press did; vl2 then
# starts again and must take the options the run chose. No console error or warning line may
# appear but those awaitedErrors.txt lets pass.
#
#    screenInput.sh VL2
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/inputDriver.sh"
needsInputPrograms screenInput
underXvfb "$@"
startGame "$vl2" -seed 7 -turns 2 -exec "$here/screenInput.cs"
driveInput screenInput "$work/output" $pid || exit 1
. "$here/consoleErrors.sh"
checkConsole screenInput "$work/data/inputErrors.log" "$work/output" || { cat "$work/output" >&2; exit 1; }
# The options chosen in the run are what the next start takes.
want=$(sed -n 's/^input: prefs //p' "$work/output")
"$vl2" -exec "$here/prefsReadBack.cs" > "$work/again" 2>&1
got=$(sed -n 's/^prefs //p' "$work/again")
[ -n "$want" ] && [ "$got" = "$want" ] && exit 0
cat "$work/again" >&2
echo "screenInput: the next start took \"$got\", not the options chosen, \"$want\"" >&2
exit 1
