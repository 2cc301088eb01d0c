# The unit tests as CTest tests, one a GoogleTest suite: the program starts once for each suite
# and runs its cases in turn. A start costs more than most cases (about 0.13 s in the normal tree,
# 0.6 s under the address sanitizer, whose leak check runs at every exit), and the suites hold
# about five cases each, so the same cases run in a fraction of the time.
#
#    vl2_add_test_suites(<target> [FILTER <GoogleTest filter>] [SPLIT <suite>...]
#                        [GROUP <suites a process> [ALONE <suite>...]]
#                        [COST <suite> <seconds>...] [ENVIRONMENT <NAME=value>...])
#
# The suites are listed when CTest starts, from the program's --gtest_list_tests, and listed again
# whenever the program, these settings or the lister are newer than the list
# (cmake/VL2TestSuitesList.cmake). FILTER keeps the
# cases it names; its negative part (after "-") leaves cases out of every suite. The suites named
# by SPLIT, whose cases each run for minutes, get one test a case instead, so that they run side by
# side and each keeps the whole time limit. GROUP runs that many suites, in the listing's order, in
# one process, as the test "suites/<first>..<last>": where a start costs most of a suite's time
# (the sanitizer tree) that saves most of it; the suites named by ALONE, and those split or given a
# COST, keep a process of their own. COST gives the tests of a suite (each of its cases, if it
# is split) CTest's COST: a fresh build has no measured times yet, and CTest starts the costliest
# tests first, so a long one does not start last and leave the other jobs idle. A suite whose
# cases were all skipped reports as not run (tests/testMain.cpp exits with 77 then). One case runs
# alone as `<program> --gtest_filter=Suite.Case`.
include_guard(GLOBAL)

set(VL2_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VL2TestSuitesList.cmake)

function(vl2_add_test_suites target)
   cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FILTER;GROUP" "SPLIT;ALONE;COST;ENVIRONMENT")
   if(NOT ARG_FILTER)
      set(ARG_FILTER "*")
   endif()
   set(includeFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
   file(GENERATE OUTPUT ${includeFile} CONTENT
"set(VL2_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(VL2_SUITES_LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(VL2_SUITES_FILTER [==[${ARG_FILTER}]==])
set(VL2_SUITES_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(VL2_SUITES_SPLIT [==[${ARG_SPLIT}]==])
set(VL2_SUITES_COST [==[${ARG_COST}]==])
set(VL2_SUITES_GROUP [==[${ARG_GROUP}]==])
set(VL2_SUITES_ALONE [==[${ARG_ALONE}]==])
set(VL2_SUITES_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(VL2_SUITES_INCLUDE_FILE [==[${includeFile}]==])
include([==[${VL2_TEST_SUITES_SCRIPT}]==])
")
   set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${includeFile})
endfunction()
