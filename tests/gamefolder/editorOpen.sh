#!/usr/bin/env bash
# The world editor opened with -editor and with F11, driven with xdotool on Xvfb (editorOpen.cs): a
# light dropped from the creator is labelled in the editor's view while editing and not in the plan
# view, where edit mode is off.
#
#    editorOpen.sh VL2
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/byInput.sh"
needInput editorOpen
if [ -z "${BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env BY_INPUT_DISPLAY=1 "$0" "$@"
fi
. "$here/inWindow.sh"
inWindow editorOpen
playByInput editorOpen "$here/editorOpen.cs" -editor -seed 3 -turns 1
