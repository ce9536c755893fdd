# The desktop host's own tests: its message loop, window procedure, bar, about
# box and single-instance check under SDL's dummy video driver, with the game
# core and a recording audio library; and the program in a real X window.
if(NOT TARGET tindara_desktop_host)
  return()
endif()

add_executable(tindara_desktop_tests
  desktop/desktop_fixture.cpp
  desktop/recording_audio.cpp
  desktop/messages_test.cpp
  desktop/commands_test.cpp
  desktop/single_instance_test.cpp
  desktop/launch_options_test.cpp
)
target_link_libraries(tindara_desktop_tests PRIVATE tindara_desktop_host GTest::gtest GTest::gtest_main)
gtest_discover_tests(tindara_desktop_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
