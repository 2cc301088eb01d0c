#!/usr/bin/env bash
# A level saved in the editor and used again, each vl2 run driven with xdotool on Xvfb: made and
# saved with File > Save as (editorSave.cs); opened again with -editor -level, equal to what was
# saved (editorReopen.cs); played headless with -level, twice with the same lines; played from the
# new-match screen (newMatchLevel.cs); and saved over while its folder cannot be written, which the
# editor says and which leaves the old files as they were (editorSaveFails.cs).
#
#    savedLevel.sh VL2
#
# Without xvfb-run or xdotool the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/byInput.sh"
needInput savedLevel
if [ -z "${BY_INPUT_DISPLAY:-}" ]; then
   exec xvfb-run -a -s "-screen 0 1280x1024x24" env BY_INPUT_DISPLAY=1 "$0" "$@"
fi
. "$here/inWindow.sh"
inWindow savedLevel
level="$XDG_DATA_HOME/levels/edited.enc"
objects="$XDG_DATA_HOME/levels/edited.mis"

playByInput editorSave "$here/editorSave.cs" -editor -seed 3 -turns 1 || exit 1
playByInput editorReopen "$here/editorReopen.cs" -editor -level "$level" -seed 3 -turns 1 || exit 1

# Headless: the saved level plays, the same lines each time.
for run in first second; do
   if ! "$vl2" -headless -level "$level" -seed 3 -turns 2 > "$work/headless.$run" 2>&1; then
      cat "$work/headless.$run" >&2
      echo "savedLevel: the saved level does not play headless" >&2
      exit 1
   fi
done
if ! grep -q '^result: ' "$work/headless.first" || ! cmp -s "$work/headless.first" "$work/headless.second"; then
   cat "$work/headless.first" "$work/headless.second" >&2
   echo "savedLevel: the saved level's headless match differs from run to run or has no result" >&2
   exit 1
fi

playByInput newMatchLevel "$here/newMatchLevel.cs" -level "$level" -seed 3 -turns 1 || exit 1

# Saving over the level while its folder cannot be written (its files can: a writer that wrote them
# in place would spoil them halfway on a failure). Root writes anything: the run goes without that
# right.
before=$(cat "$level" "$objects" | md5sum)
chmod a-w "$(dirname "$level")"
asUser=()
if [ "$(id -u)" = 0 ]; then
   asUser=(setpriv --bounding-set -dac_override,-dac_read_search --)
fi
allowedErrors='LevelFile::save - cannot write *'
vl2orig=$vl2
vl2="$work/vl2withoutOverride"
printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${asUser[*]}" "$vl2orig" > "$vl2"
chmod +x "$vl2"
status=0
playByInput editorSaveFails "$here/editorSaveFails.cs" -editor -level "$level" -seed 3 -turns 1 || status=1
chmod u+w "$(dirname "$level")"
if [ "$(cat "$level" "$objects" | md5sum)" != "$before" ]; then
   echo "savedLevel: the failed save changed the old level" >&2
   status=1
fi
exit $status
