# Included by CTest (cmake/VL2TestSuites.cmake): lists the suites of VL2_SUITES_PROGRAM into
# VL2_SUITES_LIST_FILE when that is missing or older than the program, its settings or this file,
# then adds them as tests.
if(NOT EXISTS "${VL2_SUITES_LIST_FILE}" OR "${VL2_SUITES_PROGRAM}" IS_NEWER_THAN "${VL2_SUITES_LIST_FILE}"
      OR "${VL2_SUITES_INCLUDE_FILE}" IS_NEWER_THAN "${VL2_SUITES_LIST_FILE}"
      OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VL2_SUITES_LIST_FILE}")
   if(NOT EXISTS "${VL2_SUITES_PROGRAM}")
      add_test(vl2_tests_NOT_BUILT "${VL2_SUITES_PROGRAM}")
      return()
   endif()
   execute_process(COMMAND "${VL2_SUITES_PROGRAM}" --gtest_list_tests "--gtest_filter=${VL2_SUITES_FILTER}"
      WORKING_DIRECTORY "${VL2_SUITES_WORKING_DIRECTORY}" TIMEOUT 120
      OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
   if(NOT status EQUAL 0)
      message(WARNING "Listing the unit tests of ${VL2_SUITES_PROGRAM} failed (${status}): ${errors}")
      add_test(vl2_tests_NOT_LISTED "${VL2_SUITES_PROGRAM}" --gtest_list_tests)
      return()
   endif()
   # Adds the open group as one test, "suites/<first>..<last>", whose filter names each of its
   # suites.
   macro(vl2_suites_close_group)
      list(LENGTH group groupLength)
      if(groupLength GREATER 0)
         list(GET group 0 first)
         list(GET group -1 last)
         set(name "suites/${first}..${last}")
         string(REPLACE ";" ".*:" filter "${group}")
         string(APPEND text "add_test([==[${name}]==] [==[${VL2_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}.*${negative}]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
         set(group "")
      endif()
   endmacro()
   # The filter's negative part applies inside every suite.
   set(negative "")
   string(FIND "${VL2_SUITES_FILTER}" "-" dash)
   if(dash GREATER_EQUAL 0)
      string(SUBSTRING "${VL2_SUITES_FILTER}" ${dash} -1 negative)
   endif()
   # A suite line starts in the first column and ends with "." (a type parameter may follow after
   # "  #"); its cases follow indented. Suites with no case under the filter are not listed.
   string(REPLACE ";" "\\;" listing "${listing}")
   string(REPLACE "\n" ";" lines "${listing}")
   set(text "")
   set(suite "")
   set(cases 0)
   # Suites that share a process (VL2_SUITES_GROUP of them, in the listing's order): the one open
   # group's suites, and the number of groups closed so far.
   set(group "")
   set(groupCount 0)
   set(properties "SKIP_RETURN_CODE 77 WORKING_DIRECTORY [==[${VL2_SUITES_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${VL2_SUITES_ENVIRONMENT}]==]")
   foreach(line IN LISTS lines)
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
         set(suite "${CMAKE_MATCH_1}")
         set(added FALSE)
         # The suite's COST, from the pairs of suite and seconds.
         set(suiteProperties "${properties}")
         list(FIND VL2_SUITES_COST "${suite}" costAt)
         if(costAt GREATER_EQUAL 0)
            math(EXPR costAt "${costAt} + 1")
            list(GET VL2_SUITES_COST ${costAt} cost)
            string(APPEND suiteProperties " COST ${cost}")
         endif()
      elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
         # CTest reads this file under the old policies, where if() has no IN_LIST.
         list(FIND VL2_SUITES_SPLIT "${suite}" split)
         if(split GREATER_EQUAL 0)
            set(name "${suite}.${CMAKE_MATCH_1}")
            string(APPEND text "add_test([==[${name}]==] [==[${VL2_SUITES_PROGRAM}]==] [==[--gtest_filter=${name}]==])\n"
               "set_tests_properties([==[${name}]==] PROPERTIES ${suiteProperties})\n")
         elseif(NOT added)
            list(FIND VL2_SUITES_ALONE "${suite}" alone)
            if(VL2_SUITES_GROUP GREATER 1 AND alone LESS 0 AND costAt LESS 0)
               list(APPEND group "${suite}")
               list(LENGTH group groupLength)
               if(groupLength EQUAL VL2_SUITES_GROUP)
                  vl2_suites_close_group()
               endif()
            else()
               string(APPEND text "add_test([==[${suite}]==] [==[${VL2_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*${negative}]==])\n"
                  "set_tests_properties([==[${suite}]==] PROPERTIES ${suiteProperties})\n")
            endif()
            set(added TRUE)
         endif()
      endif()
   endforeach()
   vl2_suites_close_group()
   file(WRITE "${VL2_SUITES_LIST_FILE}" "${text}")
endif()
include("${VL2_SUITES_LIST_FILE}")
