#!/usr/bin/env bash
# The compiler launcher when ccache is found (cmake/VL2Build.cmake): runs the compile command given,
# which starts with ccache, so that files using a precompiled header hit from every clone.
# - A precompiled header that is made again is removed first: the command that makes it also
#   includes it by name, so ccache would hash the old file into the key, miss, and store a new
#   precompiled file whose bytes (g++ never writes the same twice) make every file that uses it miss.
command=()
previous=
for argument in "$@"; do
   if [ "$previous" = "-o" ]; then
      case $argument in
      *.gch) rm -f "$argument" ;;
      esac
   fi
   command+=("$argument")
   previous=$argument
done
exec "${command[@]}"
