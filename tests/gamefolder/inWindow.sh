# Sourced by the window tests: inWindow NAME skips the test (exit 77) when xvfb-run is missing, or
# fails it when VL2_REQUIRE_PEERS=1; otherwise it makes the run's folder $work, removed at exit,
# with the run's TMPDIR and XDG_DATA_HOME inside it.
inWindow()
{
   if ! command -v xvfb-run > /dev/null; then
      echo "$1: xvfb-run is not installed" >&2
      [ "${VL2_REQUIRE_PEERS:-0}" = 1 ] && exit 1
      exit 77
   fi
   work=$(mktemp -d)
   [ -n "${VL2_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
   mkdir "$work/tmp"
   export TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data"
}
