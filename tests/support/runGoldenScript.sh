#!/usr/bin/env bash
# Runs a golden-output script in vl2 and passes when its console lines match the golden file exactly.
#
#    runGoldenScript.sh VL2 SCRIPT GOLDEN_FILE
#
# The golden file is the one scriptrun reads: one line per console line, warnings written "W: text"
# and errors "E: text", a line break inside a line as "\n", "{id}" matching a run of digits.
#
# The script is copied into a temporary folder beside a wrapper that vl2 runs: the wrapper executes
# the script by its file name (so messages name it as scriptrun's do) and quits. vl2 prints its own
# start-up and shutdown lines around the script's, so the golden lines must appear as one contiguous
# block of the debugger output (standard error). The debugger output carries no levels and cannot
# show where the block ends; the wrapper therefore also records the script's lines through three
# ConsoleLoggers (all lines, warnings and errors, errors), and those must equal the golden lines,
# its "W:"/"E:" lines and its "E:" lines exactly.
set -u
shopt -s extglob
vl2=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$2
golden=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$script")
cp "$script" "$work/$name"
# The user's data folder (preferences, console.log) stays inside the temporary folder.
export XDG_DATA_HOME="$work/data"
cat > "$work/goldenWrapper.cs" <<EOF
\$goldenLines = new ConsoleLogger(goldenLines, "$work/all.log");
\$goldenWarnings = new ConsoleLogger(goldenWarnings, "$work/warnings.log");
\$goldenWarnings.level = "warning";
\$goldenErrors = new ConsoleLogger(goldenErrors, "$work/errors.log");
\$goldenErrors.level = "error";
exec("$name");
\$goldenLines.delete();
\$goldenWarnings.delete();
\$goldenErrors.delete();
quit();
EOF

# The golden lines as glob patterns, one per printed line, for all lines, warnings and errors.
all=()
warnings=()
errors=()
addLine()
{
   local level=$1 text=$2 piece pattern
   while :; do
      piece=${text%%\\n*}
      pattern=$piece
      for special in '\' '*' '?' '[' ']' '(' ')' '|' '+' '@' '!'; do
         pattern=${pattern//"$special"/\\$special}
      done
      pattern=${pattern//\{id\}/+([0-9])}
      all+=("$pattern")
      [ "$level" != N ] && warnings+=("$pattern")
      [ "$level" = E ] && errors+=("$pattern")
      [ "$piece" = "$text" ] && break
      text=${text#*\\n}
   done
}
while IFS= read -r line || [ -n "$line" ]; do
   case $line in
      "W: "*) addLine W "${line:3}" ;;
      "E: "*) addLine E "${line:3}" ;;
      *) addLine N "$line" ;;
   esac
done < "$golden"

(cd "$work" && "$vl2" "$work/goldenWrapper.cs") 2> "$work/output.txt"
status=$?
if [ $status -ne 0 ]; then
   cat "$work/output.txt" >&2
   echo "runGoldenScript: vl2 exited with status $status" >&2
   exit 1
fi

# True when the lines of FILE from FIRST on match the patterns named by the array PATTERNS.
matchesAt()
{
   local -n lines=$1 patterns=$2
   local first=$3 i
   for i in "${!patterns[@]}"; do
      [ $((first + i)) -lt ${#lines[@]} ] || return 1
      [[ ${lines[$((first + i))]} == ${patterns[$i]} ]] || return 1
   done
}

mapfile -t printed < "$work/output.txt"
found=false
for ((start = 0; start + ${#all[@]} <= ${#printed[@]}; start++)); do
   if matchesAt printed all $start; then
      found=true
      break
   fi
done
if ! $found; then
   cat "$work/output.txt" >&2
   echo "runGoldenScript: the lines of $golden were not printed as one block" >&2
   exit 1
fi

for kind in all warnings errors; do
   mapfile -t logged < <(sed 's/\r$//' "$work/$kind.log")
   declare -n expected=$kind
   if [ ${#logged[@]} -ne ${#expected[@]} ] || ! matchesAt logged $kind 0; then
      printf '%s\n' "${logged[@]}" >&2
      echo "runGoldenScript: the lines logged ($kind) differ from those of $golden" >&2
      exit 1
   fi
   unset -n expected
done
