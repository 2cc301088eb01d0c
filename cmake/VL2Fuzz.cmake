# Fuzz targets: libFuzzer entry points (LLVMFuzzerTestOneInput), built in the sanitizer build
# (-DVL2_SANITIZE=ON, compiled with clang: `make build-sanitize`) and run by CTest.
#
# Adding a target, in tests/fuzz/CMakeLists.txt:
#
#    vl2_add_fuzz_target(<name> <source>... [RUNS <count>] [MEMORY_MB <megabytes>]
#                        [LARGE_SEEDS <count> LARGE_MAX_MB <megabytes> [LARGE_MEMORY_MB <megabytes>]])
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
# LARGE_SEEDS is for a target whose reported faults came with inputs of megabytes, too large to
# commit and too slow to mutate thousands of times: the target writes them itself when run with
# VL2_FUZZ_WRITE_SEEDS naming a folder (tests/fuzz/largeSeeds.h), and the test "fuzz/<name>/large"
# writes them afresh, replays them and runs <count> inputs mutated from them, each at most
# LARGE_MAX_MB long (libFuzzer cuts seeds to 1 MB otherwise), within LARGE_MEMORY_MB when given.
#
# Longer exploratory runs are started by hand, in a tree of their own with libFuzzer's full
# instrumentation (VL2_FUZZ_FULL_COVERAGE, below); what they find joins the corpus:
#
#    make build-fuzz SANITIZE_BUILD=build-fuzz-full CMAKE_FLAGS=-DVL2_FUZZ_FULL_COVERAGE=ON
#    build-fuzz-full/tests/fuzz/<name> -max_total_time=600 /tmp/<name>-new tests/fuzz/corpus/<name>
#    build-fuzz-full/tests/fuzz/<name> -merge=1 tests/fuzz/corpus/<name> /tmp/<name>-new
#
# How it is built: the sanitizer tree is compiled once, with clang, for the unit tests and the fuzz
# targets alike. The engine's objects carry libFuzzer's edge counters and their table of program
# counters (-fsanitize-coverage=inline-8bit-counters,pc-table): enough for the fixed-seed regression
# runs over the committed corpus that CTest makes, and cheap for the unit tests, which link the same
# objects without libFuzzer. The full instrumentation of -fsanitize=fuzzer-no-link adds comparison
# and indirect-call tracing, a call into the sanitizer runtime at every integer compare and switch,
# which lets libFuzzer solve the magic numbers and lengths of new inputs but costs the unit tests'
# planner and match suites a quarter to a third of their processor time: it is kept for exploratory
# runs, behind VL2_FUZZ_FULL_COVERAGE. The targets link a shared library of the engine's objects,
# vl2_fuzz_engine (symbols visible), each target with -fsanitize=fuzzer. With g++ (which has no
# libFuzzer) the sanitizer tree builds no fuzz targets.

include_guard(GLOBAL)

# The corpus always runs in full, whatever the count. At 50,000 mutated inputs the 65 targets took
# 1,150 s of processor under the sanitizers, nearly all of it on mutated inputs (no corpus holds
# more than 80 files); the targets given their own RUNS take a fifth of what they did, too.
set(VL2_FUZZ_RUNS 10000 CACHE STRING "Mutated inputs each fuzz test runs after replaying its corpus")
option(VL2_FUZZ_FULL_COVERAGE
   "Compile the sanitizer tree with libFuzzer's full instrumentation (comparison tracing), for exploratory fuzzing by hand"
   OFF)
get_filename_component(VL2_FUZZ_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

if(NOT VL2_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
   if(VL2_SANITIZE)
      message(STATUS "Fuzz targets: the sanitizer tree is not compiled with clang, fuzz tests are not built")
   endif()
   function(vl2_add_fuzz_target name)
   endfunction()
   return()
endif()

# The engine's objects: coverage counters for libFuzzer, and every symbol visible to the targets'
# shared library (libVL2_64.so still exports only its version script's names).
if(VL2_FUZZ_FULL_COVERAGE)
   set(VL2_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
else()
   set(VL2_FUZZ_COVERAGE -fsanitize-coverage=inline-8bit-counters,pc-table)
endif()
foreach(objects vl2_simulation vl2_engine vl2_collada)
   target_compile_options(${objects} PRIVATE ${VL2_FUZZ_COVERAGE})
   set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
endforeach()
# The targets share one library of the engine's objects: two dozen executables each holding the
# whole engine with its line tables would fill a small disk.
add_library(vl2_fuzz_engine SHARED)
target_link_libraries(vl2_fuzz_engine PUBLIC vl2_engine)
# Every fuzz target, for `make build-fuzz`.
add_custom_target(vl2_fuzz_targets)

function(vl2_add_fuzz_target name)
   cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "RUNS;MEMORY_MB;LARGE_SEEDS;LARGE_MAX_MB;LARGE_MEMORY_MB" "")
   if(NOT FUZZ_RUNS)
      set(FUZZ_RUNS ${VL2_FUZZ_RUNS})
   endif()
   add_executable(${name} ${FUZZ_UNPARSED_ARGUMENTS})
   target_link_libraries(${name} PRIVATE vl2_fuzz_engine vl2_options)
   # The engine's objects, the COLLADA importer's among them, are in the shared library alone.
   set_target_properties(${name} PROPERTIES VL2_ENGINE_SHARED ON)
   target_compile_options(${name} PRIVATE ${VL2_FUZZ_COVERAGE})
   target_link_options(${name} PRIVATE -fsanitize=fuzzer)
   vl2_sanitized_program(${name})
   add_dependencies(vl2_fuzz_targets ${name})
   add_test(NAME fuzz/${name}
      COMMAND ${CMAKE_COMMAND}
         -DFUZZER=$<TARGET_FILE:${name}>
         -DCORPUS=${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}.work
         -DRUNS=${FUZZ_RUNS}
         -DMEMORY_MB=${FUZZ_MEMORY_MB}
         -P ${VL2_FUZZ_ROOT}/cmake/VL2FuzzRun.cmake)
   set_tests_properties(fuzz/${name} PROPERTIES TIMEOUT 900)
   if(FUZZ_LARGE_SEEDS)
      if(NOT FUZZ_LARGE_MEMORY_MB)
         set(FUZZ_LARGE_MEMORY_MB ${FUZZ_MEMORY_MB})
      endif()
      math(EXPR maxLength "${FUZZ_LARGE_MAX_MB} * 1048576")
      add_test(NAME fuzz/${name}/large
         COMMAND ${CMAKE_COMMAND}
            -DFUZZER=$<TARGET_FILE:${name}>
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}.large.work
            -DWRITE_SEEDS=ON
            -DRUNS=${FUZZ_LARGE_SEEDS}
            -DMAX_LENGTH=${maxLength}
            -DMEMORY_MB=${FUZZ_LARGE_MEMORY_MB}
            -P ${VL2_FUZZ_ROOT}/cmake/VL2FuzzRun.cmake)
      set_tests_properties(fuzz/${name}/large PROPERTIES TIMEOUT 900)
   endif()
endfunction()
