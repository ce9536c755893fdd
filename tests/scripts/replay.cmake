# Plays one input script on the headless host and compares its frame digests
# with the expected ones (MODE=check), or writes them as the expected ones
# (MODE=update).
#   cmake -DHEADLESS=... -DSCRIPT=x.script -DEXPECTED=x.digest -DWORK=dir
#         -DMODE=check|update [-DBUILD_DIR=...] -P replay.cmake
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(actual ${WORK}/${name}.digest)

execute_process(COMMAND ${HEADLESS} --input ${SCRIPT} --digest ${actual} --data-dir ${WORK}/data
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

# The longest common prefix, by halving: whole-string compares are cheap in
# CMake, loops over thousands of lines are not.
string(LENGTH "${want}" wantLength)
string(LENGTH "${got}" gotLength)
set(low 0)
if(wantLength LESS gotLength)
  set(high ${wantLength})
else()
  set(high ${gotLength})
endif()
while(low LESS high)
  math(EXPR mid "(${low} + ${high} + 1) / 2")
  string(SUBSTRING "${want}" 0 ${mid} a)
  string(SUBSTRING "${got}" 0 ${mid} b)
  if(a STREQUAL b)
    set(low ${mid})
  else()
    math(EXPR high "${mid} - 1")
  endif()
endwhile()
# Back to the start of the line that differs.
string(SUBSTRING "${want}" 0 ${low} common)
string(FIND "${common}" "\n" lastNewline REVERSE)
math(EXPR lineStart "${lastNewline} + 1")
string(SUBSTRING "${want}" ${lineStart} -1 wantRest)
string(SUBSTRING "${got}" ${lineStart} -1 gotRest)
string(FIND "${wantRest}" "\n" end)
string(SUBSTRING "${wantRest}" 0 ${end} wantLine)
string(FIND "${gotRest}" "\n" end)
string(SUBSTRING "${gotRest}" 0 ${end} gotLine)
string(REGEX MATCH "^[0-9]+" frame "${wantLine}")
if(frame STREQUAL "")
  string(REGEX MATCH "^[0-9]+" frame "${gotLine}")
endif()
message(FATAL_ERROR
        "replay ${name}: frames differ from frame ${frame} on\n"
        "  expected: ${wantLine}\n"
        "  got:      ${gotLine}\n"
        "(line: frame, game-state hash, picture hash, presents; the run's digests are in ${actual})\n"
        "${hint}")
