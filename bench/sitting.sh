#!/usr/bin/env bash
# Runs every benchmark program of a built tree once, in turn, each from its own folder on SDL's
# offscreen driver, and prints a heading with the load average before each, then what it printed
# (standard output and error):
#
#    bench/sitting.sh [BUILD [PROGRAM...]]     default build; PROGRAMs (as "gfx/meshDraws") run only those
#
# docs/performance.md keeps the last sitting; the README's Performance table is taken from it.
set -u
build=${1:-build}
shift $(($# > 0 ? 1 : 0))
cd "$build/bench" || exit 1
if [ $# -gt 0 ]; then
   programs=$(printf './%s\n' "$@")
else
   programs=$(find . -mindepth 2 -maxdepth 2 -type f -executable | sort)
fi
status=0
for program in $programs; do
   echo "# ${program#./} (load $(cut -d' ' -f1 /proc/loadavg))"
   (cd "$(dirname "$program")" && SDL_VIDEODRIVER=offscreen "./$(basename "$program")" 2>&1) || {
      echo "(exit $?)"
      status=1
   }
done
exit $status
