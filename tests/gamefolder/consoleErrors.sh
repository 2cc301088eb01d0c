# Sourced by the window tests: unexpectedErrors LOG prints each console error or warning line of
# LOG (a ConsoleLogger's file at level "warning", which the calls of a function nobody defined reach
# too) that awaitedErrors.txt does not let pass, and fails when there is one.
unexpectedErrors()
{
   local log=$1 line pattern found=0
   local -a awaited
   mapfile -t awaited < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/awaitedErrors.txt")
   # The logger ends its lines with CR LF.
   while IFS= read -r line; do
      line=${line%$'\r'}
      for pattern in "${awaited[@]}"; do
         [[ -n $pattern && $line == $pattern ]] && continue 2
      done
      echo "console line: $line"
      found=1
   done < "$log"
   return $found
}

# unknownCommands OUTPUT prints each line of vl2's OUTPUT where the engine or a script called a
# function nobody defined before the test's logger was attached, and fails when there is one. From a
# match's start vl2 prints only errors and the match's lines: the logger sees the rest.
unknownCommands()
{
   ! grep -E 'Unknown command' "$1"
}

# checkConsole NAME LOG OUTPUT: both checks above for a run, their lines named NAME; fails when
# either finds a line.
checkConsole()
{
   local failed=0
   unexpectedErrors "$2" | sed "s/^/$1: /" >&2
   [ "${PIPESTATUS[0]}" = 0 ] || failed=1
   unknownCommands "$3" | sed "s/^/$1: /" >&2
   [ "${PIPESTATUS[0]}" = 0 ] || failed=1
   return $failed
}
