# Runs one fuzz target the same way every time (see VL2Fuzz.cmake): the committed corpus, then
# RUNS inputs mutated from seed 1. New inputs go to a scratch folder, never into the corpus.
# Arguments: FUZZER, CORPUS, WORK, RUNS, and MEMORY_MB (empty for libFuzzer's own limits). With
# WRITE_SEEDS the target first writes its large seeds into WORK/seeds, which is the corpus then,
# and MAX_LENGTH bounds the inputs (libFuzzer's own bound would cut the seeds to 1 MB).

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new)
if(WRITE_SEEDS)
   set(CORPUS ${WORK}/seeds)
   file(MAKE_DIRECTORY ${CORPUS})
   execute_process(COMMAND ${CMAKE_COMMAND} -E env VL2_FUZZ_WRITE_SEEDS=${CORPUS} ${FUZZER}
      RESULT_VARIABLE written)
   file(GLOB seeds ${CORPUS}/*)
   if(NOT written EQUAL 0 OR NOT seeds)
      message(FATAL_ERROR "${FUZZER} did not write its large seeds (${written})")
   endif()
endif()
if(NOT EXISTS ${CORPUS})
   file(MAKE_DIRECTORY ${WORK}/corpus)
   set(CORPUS ${WORK}/corpus)
endif()

# Two things would make runs differ: addresses, which steer some of what runs (hash orders, the
# comparisons libFuzzer traces), so the run goes without address randomisation where the system
# allows it; and libFuzzer's timed reloads of the corpus, which are switched off.
set(launcher)
find_program(SETARCH setarch)
if(SETARCH)
   execute_process(COMMAND ${SETARCH} -R true RESULT_VARIABLE norandom OUTPUT_QUIET ERROR_QUIET)
   if(norandom EQUAL 0)
      set(launcher ${SETARCH} -R)
   endif()
endif()

set(limits)
if(MEMORY_MB)
   set(limits -rss_limit_mb=${MEMORY_MB} -malloc_limit_mb=${MEMORY_MB})
endif()
if(MAX_LENGTH)
   list(APPEND limits -max_len=${MAX_LENGTH})
endif()

execute_process(
   COMMAND ${launcher} ${FUZZER} ${WORK}/new ${CORPUS} -seed=1 -runs=${RUNS} -reload=0
      -artifact_prefix=${WORK}/ -print_final_stats=1 ${limits}
   RESULT_VARIABLE result)
if(NOT result EQUAL 0)
   message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${WORK}")
endif()
