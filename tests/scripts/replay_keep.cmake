# Every game kept as the desktop keeps it: after a run of three game overs
# (scores 21, 1716 and 41 for seed 1), last.tindara-replay is the third game
# and best.tindara-replay the second, each a replay whose header holds, and no
# temporary file is left beside them.
#   cmake -DHEADLESS=... -DWORK=dir -P replay_keep.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${emulator} ${HEADLESS} --autoplay 1 --frames 60000 --keep-replays --data-dir ${WORK}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the run failed (${code}): ${out}${err}")
endif()
foreach(pair "last;with score 41 after" "best;with score 1716 after")
  list(GET pair 0 name)
  list(GET pair 1 wanted)
  execute_process(COMMAND ${emulator} ${HEADLESS} --verify ${WORK}/${name}.tindara-replay
                  RESULT_VARIABLE code OUTPUT_VARIABLE verdict ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT verdict MATCHES "${wanted}")
    message(FATAL_ERROR "${name}.tindara-replay: exit ${code}, wanted \"${wanted}\": ${verdict}${err}")
  endif()
  message(STATUS "${name}: ${verdict}")
endforeach()
file(GLOB left ${WORK}/*.tmp*)
if(left)
  message(FATAL_ERROR "the safe save left ${left}")
endif()
