#!/usr/bin/env bash
# The compiler launcher when ccache is found (cmake/VL2Build.cmake): runs the compile command given,
# which starts with ccache, so that files using a precompiled header hit from every clone.
# - A precompiled header that is made again is removed first: the command that makes it also
#   includes it by name, so ccache would hash the old file into the key, miss, and store a new
#   precompiled file whose bytes (g++ never writes the same twice) make every file that uses it miss.
# - clang's precompiled header (.pch) names the file it was made from by its full path, and clang
#   refuses it where that file is missing (ccache's preprocessing of the files that include it
#   fails then as well): one taken from the cache after the clone that made it was removed would
#   fail every file that includes it. It is made without ccache, in the root folder, from /dev/null
#   with the header's includes given as -include and without the clone's include folders (it holds
#   outside headers only), so that every clone makes the same bytes and the files that include it
#   hit from every clone.
# - clang takes the header that goes with its precompiled file as "-Xclang -include -Xclang <path>",
#   a path ccache leaves as it is: it is given relative to the build folder, as ccache gives the
#   others, so that the compile lines of every clone hash the same.
command=()
previous=
output=
for argument in "$@"; do
   if [ "$previous" = "-o" ]; then
      output=$argument
      case $argument in
      *.gch) rm -f "$argument" ;;
      esac
   fi
   n=${#command[@]}
   if [ "$n" -ge 3 ] && [ "${command[n - 1]}" = -Xclang ] && [ "${command[n - 2]}" = -include ] &&
      [ "${command[n - 3]}" = -Xclang ] && [[ $argument == "$PWD"/* ]]; then
      argument=${argument#"$PWD"/}
   fi
   command+=("$argument")
   previous=$argument
done
if [[ $output != *.pch ]]; then
   exec "${command[@]}"
fi

# The command without ccache, its input, output and the clone's include folders, and the header it
# was to include, whose includes it takes instead; the dependency file's path made absolute.
made=()
header=
set -- "${command[@]:1}"
while [ $# -gt 0 ]; do
   case $1 in
   -o | -c)
      shift 2
      continue
      ;;
   -MF)
      case $2 in
      /*) made+=(-MF "$2") ;;
      *) made+=(-MF "$PWD/$2") ;;
      esac
      shift 2
      continue
      ;;
   -I"$CCACHE_BASEDIR"/*)
      shift
      continue
      ;;
   -Xclang)
      if [ "$2" = -include ] && [ "$3" = -Xclang ]; then
         header=$4
         shift 4
         continue
      fi
      ;;
   esac
   made+=("$1")
   shift
done
case $output in
/*) ;;
*) output=$PWD/$output ;;
esac
case $header in
/*) ;;
*) header=$PWD/$header ;;
esac
while IFS= read -r line; do
   if [[ $line =~ ^#include\ [\<\"](.+)[\>\"]$ ]]; then
      made+=(-include "${BASH_REMATCH[1]}")
   fi
done <"$header"
cd / || exit 1
if "${made[@]}" -Xclang -fno-pch-timestamp /dev/null -o - >"$output.part"; then
   exec mv "$output.part" "$output"
fi
status=$?
rm -f "$output.part"
exit $status
