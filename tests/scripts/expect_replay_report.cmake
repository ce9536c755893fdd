# The replay check must tell a change of the picture alone, or of the sound
# alone, from a change of the game state. Doctors a copy of a good digest (the
# picture hash of frame 500, then also the state hash of frame 600; the sound
# hash of frame 700 alone) and runs the check on it.
#   cmake -DHEADLESS=... -DSCRIPT=x.script -DEXPECTED=x.digest -DWORK=dir
#         -DCHECK=replay.cmake [-DEMULATOR=...] -P expect_replay_report.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${EXPECTED} good)
string(REGEX REPLACE "\n500 ([0-9a-f]+) [0-9a-f]+ " "\n500 \\1 0000000000000000 " pictureOnly "${good}")
string(REGEX REPLACE "\n600 [0-9a-f]+ " "\n600 0000000000000000 " stateToo "${pictureOnly}")
string(REGEX REPLACE "\n700 ([0-9a-f]+ [0-9a-f]+ [0-9]+) [0-9a-f]+\n" "\n700 \\1 0000000000000000\n"
       soundOnly "${good}")
if(pictureOnly STREQUAL good OR stateToo STREQUAL pictureOnly OR soundOnly STREQUAL good)
  message(FATAL_ERROR "${EXPECTED} has no frames 500, 600 and 700 to doctor")
endif()

function(expect_report digest)
  file(WRITE ${WORK}/doctored.digest "${digest}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DHEADLESS=${HEADLESS} "-DEMULATOR=${EMULATOR}"
                          -DSCRIPT=${SCRIPT}
                          -DEXPECTED=${WORK}/doctored.digest -DWORK=${WORK}/run -DMODE=check
                          -P ${CHECK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(code EQUAL 0)
    message(FATAL_ERROR "the replay check passed a doctored digest")
  endif()
  foreach(expected ${ARGN})
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the replay check did not say \"${expected}\":\n${out}${err}")
    endif()
  endforeach()
endfunction()

expect_report("${pictureOnly}" "the game state is the same in every frame"
              "the picture alone first differs in frame 500")
expect_report("${stateToo}" "the game state first differs in frame 600"
              "the picture alone first differs in frame 500")
expect_report("${soundOnly}" "the game state is the same in every frame"
              "the sound first differs in frame 700")
message(STATUS "the replay check tells the picture and the sound from the state")
