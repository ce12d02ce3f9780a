# Runs a fuzz target for a bounded time on a scratch copy of its seed corpus, so the source tree is never
# written: cmake -DFUZZER=... -DSEEDS=... -DDICT=... -DWORK=... -DSECONDS=... -P RunFuzzer.cmake
file(REMOVE_RECURSE "${WORK}/corpus" "${WORK}/tmp")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts" "${WORK}/tmp")
file(COPY "${SEEDS}/" DESTINATION "${WORK}/corpus")
# The target's scratch content folder goes under TMPDIR; a run that ends in a finding leaves it behind,
# here rather than in the system's temporary folder.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${WORK}/tmp"
          "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -detect_leaks=1
          -print_final_stats=1 "-dict=${DICT}" "-artifact_prefix=${WORK}/artifacts/" "${WORK}/corpus"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault (exit ${result}); the input is in ${WORK}/artifacts")
endif()
