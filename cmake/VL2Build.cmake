# Compiler settings shared by every target of the tree.

# ccache: hit from any clone of the tree on this machine. Paths are made relative to the source
# root and the build folder is not hashed, so a fresh clone in another folder reuses the objects.
# With precompiled headers (below) ccache hashes the precompiled file itself: pch_defines and
# time_macros let it cache what includes one. A precompiled file comes from the cache byte for byte,
# so the files that include it hit as well; ccacheCompile.sh says why it removes one before making
# it again. ccache keeps its check of the headers' times: a header changed while a file that
# includes it compiles leaves that object out of the cache. Without it the object made from the old
# header was stored under the new header's contents and handed to every clone sharing the cache:
# files that disagree on a class's layout (game/match/dedavudeZozoroz.h checks its own).
find_program(VL2_CCACHE ccache)
if(VL2_CCACHE)
   set(VL2_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CURRENT_LIST_DIR}/ccacheCompile.sh ${VL2_CCACHE})
   set(CMAKE_C_COMPILER_LAUNCHER ${VL2_LAUNCHER})
   set(CMAKE_CXX_COMPILER_LAUNCHER ${VL2_LAUNCHER})
endif()

add_library(vl2_options INTERFACE)
target_compile_options(vl2_options INTERFACE -Wall -Wextra -Wno-unused-parameter -fno-strict-aliasing -ffp-contract=off
   # Compile paths relative to the source root so objects are the same in every clone.
   -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
target_compile_definitions(vl2_options INTERFACE _GNU_SOURCE)
# Thread-local variables are reached through TLS descriptors: in a library loaded with the program
# (libVL2_64.so under vl2 and the tests) a read is a load of the variable's offset, where the
# default form calls __tls_get_addr on every access (the object id finds, the allocations of
# engine objects, the thread id); a library opened later still gets its variables on demand. The
# sanitizer trees keep the default form their runtimes track.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT VL2_SANITIZE
   AND NOT VL2_TSAN)
   target_compile_options(vl2_options INTERFACE -mtls-dialect=gnu2)
endif()

# The sanitizer builds carry line tables only (-g1): enough for the file and line of every frame
# of a report, at a fraction of the compile time and disk of full debug information. A target
# whose VL2_SANITIZE_OPTIMIZATION property is set compiles at that level instead of -O1 (the unit
# tests' own code: tests/CMakeLists.txt).
if(VL2_SANITIZE)
   set(level "$<TARGET_PROPERTY:VL2_SANITIZE_OPTIMIZATION>")
   target_compile_options(vl2_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined -g1 "$<IF:$<BOOL:${level}>,${level},-O1>")
   target_link_options(vl2_options INTERFACE -fsanitize=address,undefined)
endif()
# vl2_sanitized_program(<target> [GRAPHICS]): every program of the address-sanitizer trees builds in
# the sanitizer's own options (tests/support/sanitizerDefaults.cpp says why); GRAPHICS also keeps
# the graphics drivers loaded for the leak checker (graphicsDriversKept.cpp), for programs that open
# a GL context. Nothing in the other trees.
function(vl2_sanitized_program target)
   if(NOT VL2_SANITIZE)
      return()
   endif()
   # Each file is compiled once for all the programs (about 80 in the address-sanitizer tree).
   if(NOT TARGET vl2_sanitizer_defaults)
      add_library(vl2_sanitizer_defaults OBJECT ${VL2_SOURCE_ROOT}/tests/support/sanitizerDefaults.cpp)
      add_library(vl2_graphics_drivers_kept OBJECT ${VL2_SOURCE_ROOT}/tests/support/graphicsDriversKept.cpp)
      target_link_libraries(vl2_sanitizer_defaults PRIVATE vl2_options)
      target_link_libraries(vl2_graphics_drivers_kept PRIVATE vl2_options)
   endif()
   target_link_libraries(${target} PRIVATE vl2_sanitizer_defaults)
   if("GRAPHICS" IN_LIST ARGN)
      target_link_libraries(${target} PRIVATE vl2_graphics_drivers_kept)
   endif()
endfunction()
get_filename_component(VL2_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(VL2_TSAN)
   if(VL2_SANITIZE)
      message(FATAL_ERROR "VL2_TSAN and VL2_SANITIZE cannot be combined")
   endif()
   target_compile_options(vl2_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -g1 -O1)
   # g++ 12 at -O1 under the thread sanitizer with the precompiled standard headers reports string
   # copies inside libstdc++'s own headers as past an object's end (the false alarm of
   # tests/CMakeLists.txt); the normal tree keeps the warning for the engine.
   if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(vl2_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow
         -Wno-stringop-overread)
   endif()
   target_link_options(vl2_options INTERFACE -fsanitize=thread)
endif()

find_package(Threads REQUIRED)
target_link_libraries(vl2_options INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

# The programs and libraries only the tests, the benchmarks and the fuzz runs use link with lld
# where it is found: the system's linker took 1.5 s of processor for each benchmark that links the
# engine's objects, lld 0.4 s. What ships (libVL2_64.so, vl2 and the sound libraries beside them,
# marked VL2_SHIPPED) keeps the system's linker and its options. The sanitizer trees ship nothing:
# everything there links with lld (libVL2_64.so in 2.8 s of processor instead of 9.5 s).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VL2_LINKER_LLD)
if(VL2_LINKER_LLD AND (VL2_SANITIZE OR VL2_TSAN))
   set(VL2_LINKER_ALL_LLD ON)
   target_link_options(vl2_options INTERFACE -fuse-ld=lld)
elseif(VL2_LINKER_LLD)
   target_link_options(vl2_options INTERFACE "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VL2_SHIPPED>>>:-fuse-ld=lld>")
endif()

# Unity builds: the engine and the unit tests are compiled in batches, each batch one translation
# unit that includes its files in turn. The headers a folder's files share (GoogleTest's for the
# tests) are then parsed and their inline functions generated once a batch instead of once a file.
# The files of a batch share one scope: names at file scope (static functions, anonymous
# namespaces, using directives, macros) must not clash with those of the files beside them.
#
# A batch holds files of one folder only, in name order, each folder cut into batches of at most
# batchSize files. A file added to a folder therefore meets only files of its own folder, never
# those of an unrelated one. With JOIN <n>, a folder of fewer than n files is batched with its
# parent folder's files instead (deepest folders first, so small sibling folders gather in their
# parent; a small top-level folder joins the other small top-level ones): a batch of a few files
# spends most of its time on what every batch compiles. Files of one folder with their own compile
# options are batched apart from the others, with those options. A source marked
# SKIP_UNITY_BUILD_INCLUSION or SKIP_PRECOMPILE_HEADERS, and any source that is not C++ or lies
# outside the calling folder, is compiled on its own; -DVL2_UNITY_BUILD=OFF compiles every file on
# its own.
#
# The batch files (<build folder>/unity/<folder>_<n>.cpp) include their files by the path below
# the calling folder, which must be an include folder of the target: the batches read the same in
# every clone, so ccache shares their objects between clones.
#
#    vl2_unity_sources(<variable> <batchSize> [JOIN <n>] [FOLDER <name>] <source>...)
#
# sets <variable> to what the target compiles: the batches and the sources compiled on their own.
# Two targets of one folder give their batches folders of their own names (FOLDER, "unity" by
# default): each call removes the batches of its folder that it no longer makes.
option(VL2_UNITY_BUILD "Compile the engine and the unit tests in batches of sources" ON)
function(vl2_unity_sources variable batchSize)
   cmake_parse_arguments(PARSE_ARGV 2 UNITY "" "JOIN;FOLDER" "")
   if(NOT UNITY_FOLDER)
      set(UNITY_FOLDER unity)
   endif()
   if(NOT VL2_UNITY_BUILD)
      set(${variable} ${UNITY_UNPARSED_ARGUMENTS} PARENT_SCOPE)
      return()
   endif()
   set(compiled)
   set(folders)
   foreach(source ${UNITY_UNPARSED_ARGUMENTS})
      get_filename_component(path ${source} ABSOLUTE)
      file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${path})
      get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(ownHeaders ${source} SKIP_PRECOMPILE_HEADERS)
      if(alone OR ownHeaders OR NOT relative MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\./")
         list(APPEND compiled ${source})
         continue()
      endif()
      get_filename_component(folder ${relative} DIRECTORY)
      if(folder STREQUAL "")
         set(folder top)
      endif()
      get_source_file_property(options ${source} COMPILE_OPTIONS)
      if(NOT options)
         set(options "")
      endif()
      string(MAKE_C_IDENTIFIER ${folder} key)
      if(NOT options STREQUAL "")
         string(MD5 optionsKey "${options}")
         string(SUBSTRING ${optionsKey} 0 6 optionsKey)
         string(APPEND key _${optionsKey})
      endif()
      list(APPEND folders ${key})
      list(APPEND files_${key} ${relative})
      set(folder_${key} ${folder})
      set(options_${key} "${options}")
   endforeach()
   list(REMOVE_DUPLICATES folders)
   if(UNITY_JOIN)
      # Each folder's depth (slashes in its path; the top folder is -1), deepest first.
      set(maxDepth 0)
      foreach(key ${folders})
         string(REGEX REPLACE "[^/]" "" slashes "${folder_${key}}")
         string(LENGTH "${slashes}" depth_${key})
         if(folder_${key} STREQUAL "top")
            set(depth_${key} -1)
         elseif(depth_${key} GREATER maxDepth)
            set(maxDepth ${depth_${key}})
         endif()
      endforeach()
      foreach(depth RANGE ${maxDepth} 0 -1)
         foreach(key ${folders})
            list(LENGTH files_${key} count)
            if(NOT depth_${key} EQUAL depth OR NOT count LESS UNITY_JOIN)
               continue()
            endif()
            get_filename_component(parent ${folder_${key}} DIRECTORY)
            if(parent STREQUAL "")
               set(parent top)
            endif()
            # The parent's batches with the same options as this folder's.
            string(MAKE_C_IDENTIFIER ${parent} parentKey)
            string(REGEX MATCH "_[0-9a-f]+$" optionsSuffix "${key}")
            if(NOT options_${key} STREQUAL "")
               string(APPEND parentKey ${optionsSuffix})
            endif()
            if(NOT parentKey IN_LIST folders)
               list(APPEND folders ${parentKey})
               set(folder_${parentKey} ${parent})
               set(options_${parentKey} "${options_${key}}")
               math(EXPR depth_${parentKey} "${depth} - 1")
            endif()
            list(APPEND files_${parentKey} ${files_${key}})
            list(REMOVE_ITEM folders ${key})
         endforeach()
      endforeach()
   endif()
   set(batchFolder ${CMAKE_CURRENT_BINARY_DIR}/${UNITY_FOLDER})
   set(batches)
   foreach(key ${folders})
      list(SORT files_${key})
      list(LENGTH files_${key} count)
      math(EXPR batchCount "(${count} + ${batchSize} - 1) / ${batchSize}")
      # Files spread evenly over the folder's batches.
      set(index 0)
      foreach(relative ${files_${key}})
         math(EXPR batch "${index} * ${batchCount} / ${count}")
         string(APPEND text_${batch} "#include \"${relative}\"\n")
         math(EXPR index "${index} + 1")
      endforeach()
      math(EXPR last "${batchCount} - 1")
      foreach(batch RANGE ${last})
         set(batchFile ${batchFolder}/${key}_${batch}.cpp)
         # Rewritten only when its list changes, so that a new configure compiles nothing again.
         file(CONFIGURE OUTPUT ${batchFile} @ONLY
            CONTENT "// The sources of ${folder_${key}}/, batch ${batch} (cmake/VL2Build.cmake).\n${text_${batch}}")
         set(text_${batch})
         list(APPEND batches ${batchFile})
         # g++ warns when a class of an included source derives from a type in an anonymous
         # namespace, as it does for any header; in a batch every source is included.
         set_source_files_properties(${batchFile} PROPERTIES COMPILE_OPTIONS
            "${options_${key}};$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
      endforeach()
   endforeach()
   # Batches of a folder that has fewer files now would still be compiled by nobody: remove them.
   file(GLOB existing ${batchFolder}/*.cpp)
   foreach(batchFile ${existing})
      if(NOT batchFile IN_LIST batches)
         file(REMOVE ${batchFile})
      endif()
   endforeach()
   set(${variable} ${compiled} ${batches} PARENT_SCOPE)
endfunction()

# Precompiled headers: the standard and outside library headers most files of a target include,
# parsed once per target instead of once per file (engine files compile in about 0.6 of the time).
# Only such headers go in: every engine header a file uses is still included by the file itself,
# where the layering check (scripts/checkLayers.py) reads it. Files still include the standard
# headers they use. -DVL2_PRECOMPILED_HEADERS=OFF compiles without them.
#
# Under clang (the sanitizer tree) only targets that name CLANG precompile them: the unit tests,
# whose batches at -O0 spend about a sixth of their time in these headers; the engine's batches at
# -O1 under the sanitizers gain nothing. ccacheCompile.sh says how clang's precompiled file is made
# so that it serves every clone.
#
#    vl2_precompiled_headers(<target> [CLANG] <header>...)
#
# Each header is given as it is included, e.g. <vector>; C++ sources only.
option(VL2_PRECOMPILED_HEADERS "Precompile the standard headers of the engine and the unit tests" ON)
function(vl2_precompiled_headers target)
   cmake_parse_arguments(PARSE_ARGV 1 PCH "CLANG" "" "")
   if(NOT VL2_PRECOMPILED_HEADERS OR (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT PCH_CLANG))
      return()
   endif()
   set(headers)
   foreach(header ${PCH_UNPARSED_ARGUMENTS})
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
   endforeach()
   target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
