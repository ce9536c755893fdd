# Plays one input script on the headless host and compares its frame digests
# with the expected ones (MODE=check), or writes them as the expected ones
# (MODE=update).
#   cmake -DHEADLESS=... -DSCRIPT=x.script -DEXPECTED=x.digest -DWORK=dir
#         -DMODE=check|update [-DBUILD_DIR=...] -P replay.cmake
# A cross build runs the program through its emulator (EMULATOR: items joined by |).
string(REPLACE "|" ";" emulator "${EMULATOR}")
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(actual ${WORK}/${name}.digest)

execute_process(COMMAND ${emulator} ${HEADLESS} --input ${SCRIPT} --digest ${actual} --data-dir ${WORK}/data
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "replay ${name}: tindara-headless failed (${code}):\n${out}${err}")
endif()

if(MODE STREQUAL "update")
  file(COPY_FILE ${actual} ${EXPECTED})
  message(STATUS "replay ${name}: ${out}")
  return()
endif()

if(NOT DEFINED BUILD_DIR)
  set(BUILD_DIR "<build dir>")
endif()
set(hint "If the change is intended (new art, a deliberate change of the game), write the digests afresh with\n  cmake --build ${BUILD_DIR} --target update_replays\nand check the replays' key frames by eye (see tests/replays/README.md).")

if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "replay ${name}: no expected digest ${EXPECTED}.\n${hint}")
endif()
file(READ ${EXPECTED} want)
file(READ ${actual} got)
if(want STREQUAL got)
  message(STATUS "replay ${name}: every frame as expected")
  return()
endif()

# Walk the two digests side by side up to the first frame whose game state
# differs. A line is "frame stateHash pictureHash presents soundHash". A state
# that differs shows a change of behaviour; a picture (or count of presents)
# that differs before it, with the same state, shows a change of the art or of
# the drawing alone; a sound hash that differs with the same state and picture
# shows a change of the sound calls alone (channel, stream, volume, stop).
# After the state has parted, the pictures and sounds tell nothing more.
file(STRINGS ${EXPECTED} wantLines)
file(STRINGS ${actual} gotLines)
list(LENGTH wantLines wantCount)
list(LENGTH gotLines gotCount)
set(lineRegex "^([0-9]+) ([0-9a-f]+) ([0-9a-f]+ [0-9]+) ([0-9a-f]+)$")
set(stateFrame "")
set(pictureFrame "")
set(soundFrame "")
foreach(pair IN ZIP_LISTS wantLines gotLines)
  if(pair_0 STREQUAL pair_1)
    continue()
  endif()
  foreach(side want got)
    set(${side}State "")
    set(${side}Picture "")
    set(${side}Sound "")
  endforeach()
  set(frame "")
  if(pair_0 MATCHES "${lineRegex}")
    set(frame ${CMAKE_MATCH_1})
    set(wantState ${CMAKE_MATCH_2})
    set(wantPicture ${CMAKE_MATCH_3})
    set(wantSound ${CMAKE_MATCH_4})
  endif()
  if(pair_1 MATCHES "${lineRegex}")
    if(frame STREQUAL "")
      set(frame ${CMAKE_MATCH_1})
    endif()
    set(gotState ${CMAKE_MATCH_2})
    set(gotPicture ${CMAKE_MATCH_3})
    set(gotSound ${CMAKE_MATCH_4})
  endif()
  if(wantState STREQUAL "" OR NOT wantState STREQUAL gotState)
    set(stateFrame ${frame})
    set(stateWant "${pair_0}")
    set(stateGot "${pair_1}")
    foreach(side stateWant stateGot)
      if(${side} STREQUAL "")
        set(${side} "(no such frame)")
      endif()
    endforeach()
    break()
  endif()
  if(pictureFrame STREQUAL "" AND NOT wantPicture STREQUAL gotPicture)
    set(pictureFrame ${frame})
    set(pictureWant "${pair_0}")
    set(pictureGot "${pair_1}")
  endif()
  if(soundFrame STREQUAL "" AND NOT wantSound STREQUAL gotSound)
    set(soundFrame ${frame})
    set(soundWant "${pair_0}")
    set(soundGot "${pair_1}")
  endif()
endforeach()

set(report "replay ${name}: the digests differ (${wantCount} frames expected, ${gotCount} played)")
if(stateFrame STREQUAL "")
  string(APPEND report "\n  the game state is the same in every frame: no change of behaviour")
else()
  string(APPEND report "\n  the game state first differs in frame ${stateFrame}: the behaviour changed"
                       "\n    expected: ${stateWant}\n    got:      ${stateGot}")
endif()
if(pictureFrame STREQUAL "")
  if(NOT stateFrame STREQUAL "")
    string(APPEND report "\n  no frame before it differs in its picture alone")
  endif()
else()
  string(APPEND report "\n  the picture alone first differs in frame ${pictureFrame}, with the same game "
                       "state: the art or the drawing changed"
                       "\n    expected: ${pictureWant}\n    got:      ${pictureGot}")
endif()
if(NOT soundFrame STREQUAL "")
  string(APPEND report "\n  the sound first differs in frame ${soundFrame}, with the same game state: "
                       "the sound calls changed"
                       "\n    expected: ${soundWant}\n    got:      ${soundGot}")
endif()
message(FATAL_ERROR
        "${report}\n"
        "(line: frame, game-state hash, picture hash, presents, sound hash; the run's digests are in ${actual})\n"
        "${hint}")
