#!/bin/sh
# The compiler launcher when ccache is found (cmake/VL2Build.cmake): runs the compile command given,
# which starts with ccache. A precompiled header that is made again is removed first: the command
# that makes it also includes it by name, so ccache would hash the old file into the key, miss, and
# store a new precompiled file whose bytes (g++ never writes the same twice) make every file that
# uses it miss as well, in this clone and every other.
previous=
for argument in "$@"; do
   if [ "$previous" = "-o" ]; then
      case $argument in
      *.gch | *.pch) rm -f "$argument" ;;
      esac
   fi
   previous=$argument
done
exec "$@"
