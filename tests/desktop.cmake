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
  desktop/pad_reader_test.cpp
  desktop/pad_test.cpp
  desktop/present_test.cpp
  desktop/settings_test.cpp
  desktop/start_test.cpp
)
target_link_libraries(tindara_desktop_tests PRIVATE tindara_desktop_host GTest::gtest GTest::gtest_main)
# A case that hangs fails at its timeout instead of stalling the run. (The
# fixture sets the dummy drivers itself too, for the cases that fork.)
tindara_add_gtests(tindara_desktop_tests
                   PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)

# The real program in a real X window; skipped (with the reason) when Xvfb,
# xdotool or ImageMagick is missing. The window captures stay in the build
# tree to look at.
add_test(NAME desktop_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/end_to_end.sh $<TARGET_FILE:tindara>
                 ${CMAKE_CURRENT_BINARY_DIR}/desktop_end_to_end)
# It waits on the window in real time, and starts the program itself.
set_tests_properties(desktop_end_to_end PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS realtime
                     ENVIRONMENT "TINDARA_TEST_EMULATOR=${tindara_emulator}")

# The program where the session is against it: a hang-up, a scale or full
# screen too large for the display, a small display, no display at all. Like the test above,
# these wait on the program in real time.
foreach(case hangup large_scale large_fullscreen small_display no_display stopped_first_copy file_size_limit fullscreen_without_wm few_descriptors no_session_bus close_after_burst)
  add_test(NAME desktop_hostile_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/hostile_session.sh $<TARGET_FILE:tindara> ${case})
  set_tests_properties(desktop_hostile_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS realtime
                       ENVIRONMENT "TINDARA_TEST_EMULATOR=${tindara_emulator}")
endforeach()
# The same without XDG_RUNTIME_DIR: the lock and the socket go to the one
# /tmp/tindara-UID, so these runs take turns.
foreach(case hangup stopped_first_copy file_size_limit close_after_burst)
  add_test(NAME desktop_hostile_${case}_without_runtime_dir
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/hostile_session.sh $<TARGET_FILE:tindara> ${case}
                   no-runtime-dir)
  set_tests_properties(desktop_hostile_${case}_without_runtime_dir PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS realtime RESOURCE_LOCK tindara_tmp_runtime
                       ENVIRONMENT "TINDARA_TEST_EMULATOR=${tindara_emulator}")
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
