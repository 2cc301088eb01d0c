# The comparison the script-test runners share (sourced, not run).
#
# A run's output is its debugger output (standard error, where every console line goes) followed by
# its standard output. It must equal the expected file line for line, where "{run}" stands for the
# folder of vl2, "{script}" for the script's path and "{temp}" for the run's temporary folder (the
# runners give each run its own TMPDIR, under which vl2 makes it); no expected file means no output
# at all. The
# file STEM.vary, when there is one, holds glob patterns, one a line, for the lines that differ from
# run to run (addresses, times, temporary names): a printed line that matches one is compared as the
# pattern itself, so the expected file holds the pattern at that place.
#
# With VL2_UPDATE_SCRIPT_OUTPUT=1 in the environment a run writes its output as the expected file
# instead (read the difference before committing it).

# compareOutput RUNNER OUTPUT EXPECTED_FILE VARY_FILE RUN SCRIPT: 0 when OUTPUT matches
# EXPECTED_FILE; else prints the output and the difference on standard error and gives 1.
compareOutput()
{
   local runner=$1 output=$2 expectedFile=$3 varyFile=$4 run=$5 script=$6
   local work line pattern patterns=()
   work=$(mktemp -d)
   [ -e "$varyFile" ] && mapfile -t patterns < "$varyFile"
   sed "s|${TMPDIR:-/tmp}/korvex-[A-Za-z0-9]\{6\}|{temp}|g" "$output" | while IFS= read -r line || [ -n "$line" ]; do
      for pattern in "${patterns[@]}"; do
         if [ -n "$pattern" ] && [[ $line == $pattern ]]; then
            line=$pattern
            break
         fi
      done
      printf '%s\n' "$line"
   done > "$work/printed"
   if [ "${VL2_UPDATE_SCRIPT_OUTPUT:-0}" = 1 ]; then
      if [ -s "$work/printed" ]; then
         sed -e "s|$script|{script}|g" -e "s|$run|{run}|g" "$work/printed" > "$expectedFile"
      else
         rm -f "$expectedFile"
      fi
   fi
   touch "$work/expected"
   if [ -e "$expectedFile" ]; then
      while IFS= read -r line || [ -n "$line" ]; do
         line=${line//\{run\}/$run}
         printf '%s\n' "${line//\{script\}/$script}"
      done < "$expectedFile" > "$work/expected"
   fi
   local status=0
   if ! diff -u --label "$expectedFile" --label printed "$work/expected" "$work/printed" > "$work/diff"; then
      cat "$output" >&2
      echo "$runner: the output differs from the expected lines:" >&2
      cat "$work/diff" >&2
      status=1
   fi
   rm -rf "$work"
   return $status
}
