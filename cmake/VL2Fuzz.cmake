# Fuzz targets: libFuzzer entry points (LLVMFuzzerTestOneInput), built with Debian's clang for the
# sanitizer build (-DVL2_SANITIZE=ON, `make test-sanitize`) and run by CTest.
#
# Adding a target, in tests/fuzz/CMakeLists.txt:
#
#    vl2_add_fuzz_target(<name> <source>... [RUNS <count>] [MEMORY_MB <megabytes>])
#
# The sources hold the entry point and are linked against a shared library of the engine's
# objects. RUNS overrides VL2_FUZZ_RUNS for a target whose inputs are slow. MEMORY_MB caps the
# run's resident size and each single allocation below libFuzzer's default of 2048 MB, for readers
# whose allocations must stay bounded by their input: an input that passes the cap fails the test. The target's seed
# corpus lives in tests/fuzz/corpus/<name>/ (commit a few small inputs; an empty folder works).
# CTest gets the test "fuzz/<name>": it replays the whole corpus, then runs VL2_FUZZ_RUNS inputs
# mutated from the fixed seed 1, so every run does the same work and a failure reproduces. The
# input that failed is left in <build>/tests/fuzz/<name>.work/.
#
# Longer exploratory runs are started by hand; what they find joins the corpus:
#
#    <build>/fuzz/tests/fuzz/<name> -max_total_time=600 /tmp/<name>-new tests/fuzz/corpus/<name>
#    <build>/fuzz/tests/fuzz/<name> -merge=1 tests/fuzz/corpus/<name> /tmp/<name>-new
#
# How it is built: the sanitizer build compiles with g++, which has no libFuzzer. It therefore
# configures a second build of this tree in <build>/fuzz (an ExternalProject with -DVL2_FUZZ_BUILD=ON,
# which builds only the engine's objects and tests/fuzz) with clang: the engine's sources compiled
# once more with -fsanitize=fuzzer-no-link,address,undefined into the shared library
# vl2_fuzz_engine (symbols visible), each target linked with -fsanitize=fuzzer. This file is
# included by both builds: in the clang build vl2_add_fuzz_target makes the executable, in the
# sanitizer build it registers the test.

include_guard(DIRECTORY)

set(VL2_FUZZ_RUNS 50000 CACHE STRING "Mutated inputs each fuzz test runs after replaying its corpus")
get_filename_component(VL2_FUZZ_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

if(VL2_FUZZ_BUILD)
   # Inside the clang build.
   # Line tables only, as in the sanitizer builds: every frame of a report keeps its file and line.
   target_compile_options(vl2_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
   target_link_options(vl2_options INTERFACE -fsanitize=address,undefined)
   function(vl2_add_fuzz_target name)
      cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "RUNS;MEMORY_MB" "")
      # The targets share one library of the engine's objects: two dozen executables each holding
      # the whole engine with its debug information would fill a small disk.
      if(NOT TARGET vl2_fuzz_engine)
         set_target_properties(vl2_engine PROPERTIES CXX_VISIBILITY_PRESET default
            VISIBILITY_INLINES_HIDDEN OFF)
         add_library(vl2_fuzz_engine SHARED)
         target_link_libraries(vl2_fuzz_engine PUBLIC vl2_engine)
      endif()
      add_executable(${name} ${FUZZ_UNPARSED_ARGUMENTS})
      target_link_libraries(${name} PRIVATE vl2_fuzz_engine)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      vl2_sanitized_program(${name})
   endfunction()
   return()
endif()

find_program(VL2_FUZZ_CXX NAMES clang++-14 clang++)
find_program(VL2_FUZZ_CC NAMES clang-14 clang)
if(NOT VL2_SANITIZE OR NOT VL2_FUZZ_CXX OR NOT VL2_FUZZ_CC)
   if(VL2_SANITIZE)
      message(STATUS "Fuzz targets: clang not found, fuzz tests are not built")
   endif()
   function(vl2_add_fuzz_target name)
   endfunction()
   return()
endif()

include(ExternalProject)
set(VL2_FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(vl2_fuzz_build
   SOURCE_DIR ${VL2_FUZZ_ROOT}
   BINARY_DIR ${VL2_FUZZ_BINARY_DIR}
   CMAKE_ARGS
      -DCMAKE_CXX_COMPILER=${VL2_FUZZ_CXX}
      -DCMAKE_C_COMPILER=${VL2_FUZZ_CC}
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DVL2_FUZZ_BUILD=ON
   BUILD_ALWAYS ON
   INSTALL_COMMAND ""
   USES_TERMINAL_BUILD ON)

function(vl2_add_fuzz_target name)
   cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "RUNS;MEMORY_MB" "")
   if(NOT FUZZ_RUNS)
      set(FUZZ_RUNS ${VL2_FUZZ_RUNS})
   endif()
   add_test(NAME fuzz/${name}
      COMMAND ${CMAKE_COMMAND}
         -DFUZZER=${VL2_FUZZ_BINARY_DIR}/tests/fuzz/${name}
         -DCORPUS=${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}.work
         -DRUNS=${FUZZ_RUNS}
         -DMEMORY_MB=${FUZZ_MEMORY_MB}
         -P ${VL2_FUZZ_ROOT}/cmake/VL2FuzzRun.cmake)
   set_tests_properties(fuzz/${name} PROPERTIES TIMEOUT 900)
endfunction()
