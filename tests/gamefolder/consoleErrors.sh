# Sourced by the window tests: unexpectedErrors LOG prints each console error line of LOG (a
# ConsoleLogger's file at level "error") that awaitedErrors.txt does not let pass, and fails when
# there is one.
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
      echo "console error: $line"
      found=1
   done < "$log"
   return $found
}

# unknownCommands OUTPUT prints each line of vl2's OUTPUT where the engine or a script called a
# function nobody defined (a warning, so not in the error log), and fails when there is one.
unknownCommands()
{
   ! grep -E 'Unknown command' "$1"
}
