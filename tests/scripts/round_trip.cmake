# An autoplayed run, recorded with --record, must replay from the recording to
# exactly the same frames.
#   cmake -DHEADLESS=... -DSEED=n -DFRAMES=n -DWORK=dir -P round_trip.cmake
# A cross build runs the program through its emulator (EMULATOR: items joined by |).
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/play ${WORK}/replay)
execute_process(COMMAND ${emulator} ${HEADLESS} --autoplay ${SEED} --frames ${FRAMES} --record ${WORK}/input.script
                        --digest ${WORK}/played.digest --data-dir ${WORK}/play
                RESULT_VARIABLE code OUTPUT_VARIABLE played ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${code}): ${played}${err}")
endif()
execute_process(COMMAND ${emulator} ${HEADLESS} --input ${WORK}/input.script --frames ${FRAMES}
                        --digest ${WORK}/replayed.digest --data-dir ${WORK}/replay
                RESULT_VARIABLE code OUTPUT_VARIABLE replayed ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "replay failed (${code}): ${replayed}${err}")
endif()
file(STRINGS ${WORK}/input.script events REGEX "^[0-9]+ (down|new)")
list(LENGTH events eventCount)
if(eventCount LESS 20)
  message(FATAL_ERROR "the autoplayer gave only ${eventCount} presses and News in ${FRAMES} frames")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/played.digest ${WORK}/replayed.digest
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the replay of the recording differs from the autoplayed run; compare\n"
                      "  ${WORK}/played.digest\n  ${WORK}/replayed.digest")
endif()
message(STATUS "played:   ${played}replayed: ${replayed}")
