# Compiler settings shared by every target of the tree.

# ccache: hit from any clone of the tree on this machine. Paths are made relative to the source
# root and the build folder is not hashed, so a fresh clone in another folder reuses the objects.
find_program(VL2_CCACHE ccache)
if(VL2_CCACHE)
   set(VL2_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros
      ${VL2_CCACHE})
   set(CMAKE_C_COMPILER_LAUNCHER ${VL2_LAUNCHER})
   set(CMAKE_CXX_COMPILER_LAUNCHER ${VL2_LAUNCHER})
endif()

add_library(vl2_options INTERFACE)
target_compile_options(vl2_options INTERFACE -Wall -Wextra -Wno-unused-parameter -fno-strict-aliasing -ffp-contract=off
   # Compile paths relative to the source root so objects are the same in every clone.
   -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
target_compile_definitions(vl2_options INTERFACE _GNU_SOURCE)

# The sanitizer builds carry line tables only (-g1): enough for the file and line of every frame
# of a report, at a fraction of the compile time and disk of full debug information.
if(VL2_SANITIZE)
   target_compile_options(vl2_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined -g1 -O1)
   target_link_options(vl2_options INTERFACE -fsanitize=address,undefined)
endif()
if(VL2_TSAN)
   if(VL2_SANITIZE)
      message(FATAL_ERROR "VL2_TSAN and VL2_SANITIZE cannot be combined")
   endif()
   target_compile_options(vl2_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -g1 -O1)
   target_link_options(vl2_options INTERFACE -fsanitize=thread)
endif()

find_package(Threads REQUIRED)
target_link_libraries(vl2_options INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
