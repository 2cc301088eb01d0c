#!/usr/bin/env bash
# A level with what the specialised editors add, saved and opened again, each vl2 run driven with
# xdotool on Xvfb: made and saved (editorContentSave.cs), opened again with -editor -level and saved
# again equal (editorContentReopen.cs).
#
#    editorContent.sh VL2
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/byInput.sh"
needInput editorContent
if [ -z "${BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env BY_INPUT_DISPLAY=1 "$0" "$@"
fi
. "$here/inWindow.sh"
inWindow editorContent
playByInput editorContentSave "$here/editorContentSave.cs" -editor -seed 3 -turns 1 || exit 1
playByInput editorContentReopen "$here/editorContentReopen.cs" -editor -level "$XDG_DATA_HOME/levels/content.enc" -seed 3 -turns 1
