#!/usr/bin/env bash
# The GUI editor driven with xdotool in a window on Xvfb (the driver NAME.cs says what to press and
# checks what each press did) on the game's screen SCREEN; vl2 then starts again and must show the
# screen as the run saved it, and once more with the saved file broken, the game's own screen.
#
#    guiEditor.sh VL2 NAME SCREEN      (guiEditor MainMenuGui, guiEditorOptions OptionsGui)
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1 name=$2 screen=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/byInput.sh"
needInput "$name"
if [ -z "${BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env BY_INPUT_DISPLAY=1 "$0" "$vl2" "$name" "$screen"
fi
. "$here/inWindow.sh"
inWindow "$name"
playByInput "$name" "$here/$name.cs" -seed 3 -turns 2 || exit 1
# The screen at the next start, as "screen SCREEN: ..." from guiEditorReopen.cs.
reopened()
{
   "$vl2" -seed 3 -turns 2 -exec "$here/guiEditorReopen.cs" > "$work/again" 2>&1
   sed -n "s/^screen $screen: //p" "$work/again" | head -1
}
want=$(sed -n "s/^$name: saved screen //p" "$work/$name.out" | head -1)
got=$(reopened)
if [ -z "$want" ] || [ "$got" != "$want" ]; then
   cat "$work/again" >&2
   printf '%s: the next start shows %s as\n   %s\nnot as saved:\n   %s\n' "$name" "$screen" "$got" "$want" >&2
   exit 1
fi
# A saved file that does not make the screen leaves the game's own, and says so.
echo "new GuiControl($screen) { extent = \"10 10\"" > "$work/data/gui/$screen.gui"
want=$(sed -n "s/^$name: built screen //p" "$work/$name.out" | head -1)
got=$(reopened)
if [ -z "$want" ] || [ "$got" != "$want" ] ||
   ! grep -q "Screens::useEdited - .*$screen.gui does not make the screen $screen" "$work/again"; then
   cat "$work/again" >&2
   printf '%s: with a broken file %s is\n   %s\nnot the game'"'"'s own:\n   %s\n' "$name" "$screen" "$got" "$want" >&2
   exit 1
fi
