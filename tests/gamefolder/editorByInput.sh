#!/usr/bin/env bash
# A level editor driven with xdotool in a window on Xvfb: vl2 runs with ARGS and the driver NAME.cs
# beside this script, whose input lines byInput.sh acts on; the driver checks what each input did.
#
#    editorByInput.sh VL2 NAME ARGS...
#
# NAME.allowed beside the driver, when there is one, lists console lines the run lets pass (glob
# patterns, one a line) besides awaitedErrors.txt.
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
name=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/byInput.sh"
needInput "$name"
if [ -z "${BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env BY_INPUT_DISPLAY=1 "$0" "$vl2" "$name" "$@"
fi
[ -f "$here/$name.allowed" ] && allowedErrors=$(grep -v '^#' "$here/$name.allowed")
. "$here/inWindow.sh"
# A material's stages have rows of one caption each, so their edit boxes share a name: the console
# says so when the inspector shows a material.
[ "$name" = editorFields ] && allowedErrors='ALERT!!! Too many objects are named IE_*_Field, any deletion *'
inWindow "$name"
playByInput "$name" "$here/$name.cs" "$@"
