# The desktop host's own tests: its message loop, window procedure, bar, about
# box and single-instance check under SDL's dummy video driver, with the game
# core and a recording audio library; and the program in a real X window.
if(NOT TINDARA_BUILD_HOSTS)
  return()
endif()
# The Windows program has tests of its own (tests/windows.cmake).
if(WIN32)
  return()
endif()

add_executable(tindara_desktop_tests
  desktop/about_box_draw_test.cpp
  desktop/desktop_fixture.cpp
  desktop/recording_audio.cpp
  desktop/messages_test.cpp
  desktop/commands_test.cpp
  desktop/single_instance_test.cpp
  desktop/launch_options_test.cpp
  desktop/present_test.cpp
  desktop/start_test.cpp
)
target_link_libraries(tindara_desktop_tests PRIVATE tindara_desktop_host GTest::gtest GTest::gtest_main)
# The cases that fork a child (another user, a stalled copy, a start without a
# display) hang under qemu-user, so they carry the label "no-emulator"; a new
# test that forks joins this list.
set(tindara_desktop_forking_cases
    SingleInstance.ARequestFromAnotherUserIsRefused
    SingleInstance.AnotherUsersLockAndListenerAreNotTrusted
    SingleInstance.AStalledFirstCopyDoesNotHangALaterStart
    HostileStart.WithoutADisplayItSaysSoAndEndsBeforeTakingTheLock
    HostileStart.ADataDirThatIsNoUsableFolderEndsWithCode2
    HostileStart.ARelativeDataHomeIsNotTakenFromTheWorkingFolder)
list(JOIN tindara_desktop_forking_cases ":" tindara_desktop_forking_filter)
gtest_discover_tests(tindara_desktop_tests DISCOVERY_TIMEOUT 60
                     TEST_FILTER -${tindara_desktop_forking_filter}
                     PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
# (The fixture sets the dummy drivers itself.)
gtest_discover_tests(tindara_desktop_tests DISCOVERY_TIMEOUT 60
                     TEST_FILTER ${tindara_desktop_forking_filter}
                     PROPERTIES LABELS no-emulator)

# The real program in a real X window; skipped (with the reason) when Xvfb,
# xdotool or ImageMagick is missing. The window captures stay in the build
# tree to look at.
add_test(NAME desktop_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/end_to_end.sh $<TARGET_FILE:tindara>
                 ${CMAKE_CURRENT_BINARY_DIR}/desktop_end_to_end)
# It waits on the window in real time, and starts the program itself.
set_tests_properties(desktop_end_to_end PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS realtime)

# The program where the session is against it: a hang-up, a scale or full
# screen too large for the display, no display at all. Like the test above,
# these wait on the program in real time.
foreach(case hangup large_scale large_fullscreen no_display)
  add_test(NAME desktop_hostile_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/hostile_session.sh $<TARGET_FILE:tindara> ${case})
  set_tests_properties(desktop_hostile_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS realtime)
endforeach()

add_test(NAME desktop_install
         COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
                 -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/desktop_install_prefix
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/desktop/check_install.cmake)
find_program(TINDARA_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(TINDARA_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_valid
           COMMAND ${TINDARA_DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/tindara.desktop)
endif()
