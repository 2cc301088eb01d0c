#!/usr/bin/env bash
# The level's floors in the shipped game's planning view, in a window on Xvfb: floors.cs starts a
# match and captures the view; pixels.py checks the
# capture against floors.pixels.
#
#    floors.sh VL2
#
# Without xvfb-run the test is skipped (exit 77), or fails when VL2_REQUIRE_PEERS=1.
set -u
vl2=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v xvfb-run > /dev/null; then
   echo "floors: xvfb-run is not installed" >&2
   [ "${VL2_REQUIRE_PEERS:-0}" = 1 ] && exit 1
   exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data"
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$vl2" -seed 7 -turns 1 -exec "$here/floors.cs" \
   > "$work/output" 2>&1
status=$?
shot=$(sed -n 's/^floors: //p' "$work/output")
if [ $status -ne 0 ] || [ -z "$shot" ]; then
   cat "$work/output" >&2
   echo "floors: the view was not captured (status $status)" >&2
   exit 1
fi
python3 "$here/pixels.py" "$(dirname "$shot")" "$here/floors.pixels" | sed 's/^/floors: /' >&2
[ "${PIPESTATUS[0]}" = 0 ] || exit 1
