# The audio library's own tests. Its platform-free parts (the WAV reader, the
# mixer, the sample converter, the browser library's timing) build for every
# target, WebAssembly too; the SDL library is tested end to end through SDL's
# "disk" driver (no sound hardware needed).
add_executable(tindara_sound_mix_tests
  ${CMAKE_CURRENT_LIST_DIR}/sound/wav_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/wav_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/mixer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/pcm_convert_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/timed_mix_test.cpp)
target_link_libraries(tindara_sound_mix_tests PRIVATE tindara_timed_mix GTest::gtest GTest::gtest_main)
tindara_add_gtests(tindara_sound_mix_tests)

# The browser's library, both halves, under node with a stand-in for WebAudio.
if(TARGET tindara_fsound_web)
  add_executable(tindara_fsound_web_tests
    ${CMAKE_CURRENT_LIST_DIR}/sound/wav_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/fsound_web_test.cpp)
  target_link_libraries(tindara_fsound_web_tests PRIVATE tindara_fsound_web GTest::gtest GTest::gtest_main)
  set(fake ${CMAKE_CURRENT_LIST_DIR}/sound/fake_audio_context.js)
  target_link_options(tindara_fsound_web_tests PRIVATE "SHELL:--pre-js ${fake}")
  set_property(TARGET tindara_fsound_web_tests APPEND PROPERTY LINK_DEPENDS ${fake})
  tindara_add_gtests(tindara_fsound_web_tests)
endif()

# The disk driver takes the mixed sound at the pace of a real device, so these
# need real time at full speed (label "realtime"; not built for Windows, whose
# runs are all under wine).
if(TINDARA_BUILD_HOSTS AND NOT WIN32)
  add_executable(tindara_sound_tests
    ${CMAKE_CURRENT_LIST_DIR}/sound/wav_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/fsound_sdl_test.cpp)
  target_link_libraries(tindara_sound_tests PRIVATE tindara_fsound_sdl GTest::gtest GTest::gtest_main)
  gtest_discover_tests(tindara_sound_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS realtime)
endif()
