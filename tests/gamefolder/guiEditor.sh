#!/usr/bin/env bash
# The GUI editor driven with xdotool in a window on Xvfb (guiEditor.cs says what to press and checks
# what each press did); vl2 then starts again and must show the main menu as the run saved it, and
# once more with the saved file broken, the game's own menu.
#
#    guiEditor.sh VL2
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/byInput.sh"
needInput guiEditor
if [ -z "${BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env BY_INPUT_DISPLAY=1 "$0" "$vl2"
fi
. "$here/inWindow.sh"
inWindow guiEditor
playByInput guiEditor "$here/guiEditor.cs" -seed 3 -turns 2 || exit 1
# The menu at the next start, as "screen ..." from guiEditorReopen.cs.
reopened()
{
   "$vl2" -seed 3 -turns 2 -exec "$here/guiEditorReopen.cs" > "$work/again" 2>&1
   sed -n 's/^screen //p' "$work/again" | head -1
}
want=$(sed -n 's/^guiEditor: saved screen //p' "$work/guiEditor.out" | head -1)
got=$(reopened)
if [ -z "$want" ] || [ "$got" != "$want" ]; then
   cat "$work/again" >&2
   printf 'guiEditor: the next start shows the main menu as\n   %s\nnot as saved:\n   %s\n' "$got" "$want" >&2
   exit 1
fi
# A saved file that does not make the screen leaves the game's own, and says so.
echo 'new GuiControl(MainMenuGui) { extent = "10 10"' > "$work/data/gui/MainMenuGui.gui"
want=$(sed -n 's/^guiEditor: built screen //p' "$work/guiEditor.out" | head -1)
got=$(reopened)
if [ -z "$want" ] || [ "$got" != "$want" ] ||
   ! grep -q "Screens::useEdited - .*MainMenuGui.gui does not make the screen MainMenuGui" "$work/again"; then
   cat "$work/again" >&2
   printf 'guiEditor: with a broken file the main menu is\n   %s\nnot the game'"'"'s own:\n   %s\n' "$got" "$want" >&2
   exit 1
fi
