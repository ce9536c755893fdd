# The rules a replay plays by (REPLAY_RULES) must change whenever the game comes
# to play differently from the same input: a replay made before would no longer
# play the same, and must be refused rather than go astray. The game-state
# column of the reference replays' digests (tests/replays/*.digest of the
# *.script replays) is what the game does; tests/replays/RULES pins its hash to
# the rules number.
#   cmake -DROOT=<repository> -P replay_rules.cmake
file(READ ${ROOT}/shell/replay/replay_format.h header)
string(REGEX MATCH "REPLAY_RULES = ([0-9]+)" found "${header}")
set(rules "${CMAKE_MATCH_1}")
file(STRINGS ${ROOT}/tests/replays/RULES pinnedRules REGEX "^rules ")
file(STRINGS ${ROOT}/tests/replays/RULES pinnedStates REGEX "^states ")
string(REGEX REPLACE "^rules " "" pinnedRules "${pinnedRules}")
string(REGEX REPLACE "^states " "" pinnedStates "${pinnedStates}")

file(GLOB scripts ${ROOT}/tests/replays/*.script)
list(SORT scripts)
set(states "")
foreach(script ${scripts})
  get_filename_component(name ${script} NAME_WE)
  file(STRINGS ${ROOT}/tests/replays/${name}.digest lines)
  string(APPEND states "${name}\n")
  foreach(line ${lines})
    string(REGEX REPLACE "^[0-9]+ ([0-9a-f]+) .*" "\\1" state "${line}")
    string(APPEND states "${state}\n")
  endforeach()
endforeach()
string(SHA256 hash "${states}")

if(NOT rules STREQUAL pinnedRules)
  message(FATAL_ERROR "REPLAY_RULES is ${rules} in shell/replay/replay_format.h, but tests/replays/RULES "
                      "pins rules ${pinnedRules}: write the same number in both.")
endif()
if(NOT hash STREQUAL pinnedStates)
  message(FATAL_ERROR
          "The game state in the reference replays is not what it was under rules ${rules}: the game "
          "plays differently from the same input, and replays made before would not play the same.\n"
          "  Raise REPLAY_RULES in shell/replay/replay_format.h, list the new rules in "
          "docs/replay-format.md, and write both in tests/replays/RULES:\n"
          "    rules ${rules} -> the next number\n    states ${hash}\n"
          "  (If only a replay script was added, write the new states line alone.)")
endif()
message(STATUS "the reference replays play by rules ${rules}")
