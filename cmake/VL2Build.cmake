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

# Unity builds: the unit tests are compiled in batches, each batch one translation unit that
# includes its files in turn (in name order, so a batch mostly holds one folder). GoogleTest's
# headers are then parsed and its inline functions generated once a batch instead of once a file,
# which more than halves the tests' share of a cold build. The files of a batch share one scope:
# names at file scope (static functions, anonymous namespaces, using directives, macros) must not
# clash with those of the files beside them. -DVL2_UNITY_BUILD=OFF compiles every file on its own.
# The engine's sources stay one translation unit each: their objects are the same in every clone,
# so ccache shares them between clones (a unity batch names its files by absolute path).
option(VL2_UNITY_BUILD "Compile the unit tests in batches of sources" ON)
function(vl2_unity_build target batchSize)
   if(VL2_UNITY_BUILD)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batchSize})
      # g++ warns when a test of an included source derives from a fixture in an anonymous
      # namespace, as it does for any header; in a unity batch every source is included.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
   endif()
endfunction()
