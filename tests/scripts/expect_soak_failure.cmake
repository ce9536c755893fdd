# Runs the soak with a fault planted in one frame and passes only when the
# soak names the fault and exits nonzero.
#   cmake -DSOAK=... -DFAULT=new|malloc|libc|invariant -P expect_soak_failure.cmake
# A cross build runs the program through its emulator (EMULATOR: items joined by |).
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(FAULT STREQUAL "invariant")
  set(expect "mark of cell 0 is 7")
else()
  set(expect "first heap allocation during play")
endif()
execute_process(COMMAND ${emulator} ${SOAK} --autoplay 3 --frames 2000 --plant-fault ${FAULT} 1500
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0)
  message(FATAL_ERROR "the soak passed with a planted ${FAULT} fault:\n${out}${err}")
endif()
string(FIND "${out}${err}" "frame 1500: ${expect}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the soak failed without naming the planted ${FAULT} fault at frame 1500:\n${out}${err}")
endif()
message(STATUS "caught: ${expect}")
