# The headless host's tests: its host-independent pieces join the main test
# executable; the recorded-input replays and the record/replay round trip run
# the real tindara-headless and compare frame digests.

if(NOT TINDARA_BUILD_HOSTS)
  include(${PROJECT_SOURCE_DIR}/shell/headless/parts.cmake)
endif()
target_link_libraries(tindara_tests PRIVATE tindara_headless_parts)

if(NOT TINDARA_BUILD_HOSTS)
  return()
endif()

# The virtual audio library has FSOUND_ functions of its own, so it cannot
# join the main test executable (which links the fake host's).
add_executable(tindara_headless_audio_tests
               ${CMAKE_CURRENT_SOURCE_DIR}/headless/virtual_audio_test.cpp
               ${PROJECT_SOURCE_DIR}/shell/headless/fsound_virtual.cpp)
target_link_libraries(tindara_headless_audio_tests PRIVATE tindara_assets GTest::gtest GTest::gtest_main)
gtest_discover_tests(tindara_headless_audio_tests DISCOVERY_TIMEOUT 60)

# The headless host's seam has GetTickCount and Sleep of its own, which the main
# test executable has from the fake host.
add_executable(tindara_headless_host_tests
               ${CMAKE_CURRENT_SOURCE_DIR}/headless/host_seam_test.cpp
               ${PROJECT_SOURCE_DIR}/shell/headless/host_seam.cpp
               ${PROJECT_SOURCE_DIR}/shell/headless/virtual_clock.cpp
               ${PROJECT_SOURCE_DIR}/shell/headless/digest.cpp)
target_link_libraries(tindara_headless_host_tests PRIVATE GTest::gtest GTest::gtest_main)
gtest_discover_tests(tindara_headless_host_tests DISCOVERY_TIMEOUT 60)

# One CTest per script in tests/replays/: play it and compare the digest of
# every frame with the checked-in one. `cmake --build <dir> --target
# update_replays` writes the digests afresh (needed whenever the art, the
# sounds' lengths or the game's behaviour change on purpose).
set(TINDARA_REPLAY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/replays)
file(GLOB TINDARA_REPLAY_SCRIPTS CONFIGURE_DEPENDS ${TINDARA_REPLAY_DIR}/*.script)
set(TINDARA_REPLAY_UPDATES "")
foreach(script ${TINDARA_REPLAY_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  set(args -DHEADLESS=$<TARGET_FILE:tindara-headless> ${TINDARA_TEST_EMULATOR} -DSCRIPT=${script}
           -DEXPECTED=${TINDARA_REPLAY_DIR}/${name}.digest
           -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replays/${name}
           -DBUILD_DIR=${PROJECT_BINARY_DIR})
  add_test(NAME replay_${name}
           COMMAND ${CMAKE_COMMAND} ${args} -DMODE=check -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/replay.cmake)
  set_tests_properties(replay_${name} PROPERTIES LABELS replay)
  list(APPEND TINDARA_REPLAY_UPDATES
       COMMAND ${CMAKE_COMMAND} ${args} -DMODE=update -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/replay.cmake)
endforeach()
add_custom_target(update_replays ${TINDARA_REPLAY_UPDATES}
                  DEPENDS tindara-headless
                  COMMENT "Writing the expected digests of tests/replays/*.script")

# The check itself: a doctored digest must be reported as a change of the
# picture alone, or of the game state, at the right frames.
add_test(NAME replay_check_tells_picture_from_state
         COMMAND ${CMAKE_COMMAND} -DHEADLESS=$<TARGET_FILE:tindara-headless> ${TINDARA_TEST_EMULATOR}
                 -DSCRIPT=${TINDARA_REPLAY_DIR}/swaps.script
                 -DEXPECTED=${TINDARA_REPLAY_DIR}/swaps.digest
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replays/check_report
                 -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/scripts/replay.cmake
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/expect_replay_report.cmake)
set_tests_properties(replay_check_tells_picture_from_state PROPERTIES LABELS replay)

# An autoplayed game, recorded, replays to the same frames.
add_test(NAME replay_record_round_trip
         COMMAND ${CMAKE_COMMAND} -DHEADLESS=$<TARGET_FILE:tindara-headless> ${TINDARA_TEST_EMULATOR}
                 -DSEED=20240
                 -DFRAMES=8000 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replays/round_trip
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/round_trip.cmake)
set_tests_properties(replay_record_round_trip PROPERTIES LABELS replay)
