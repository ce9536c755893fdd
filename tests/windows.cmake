# The Windows program's own code, tested under wine: the best-score file's
# Windows save, the UTF-16 paths, the single-instance mutex and its answer,
# settings.ini, the record file, and the program in an X window (wine's),
# started twice.
if(NOT WIN32)
  return()
endif()

add_executable(tindara_windows_tests
  ${CMAKE_CURRENT_LIST_DIR}/windows/windows_tests_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/highscore_windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/win32_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support.cpp)
target_link_libraries(tindara_windows_tests PRIVATE tindara_core tindara_fakehost GTest::gtest)
# The case that needs a folder whose file system has no inode left gets one.
set(tindara_windows_full_case HighScore.WindowsFolderThatTakesNoNewFileRewritesInPlaceOnlyAScoreFile)
gtest_discover_tests(tindara_windows_tests DISCOVERY_TIMEOUT 60
                     TEST_FILTER -${tindara_windows_full_case} PROPERTIES LABELS windows)
add_test(NAME ${tindara_windows_full_case}
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows/in_full_folder.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
                 $<TARGET_FILE:tindara_windows_tests> --gtest_filter=${tindara_windows_full_case})
set_tests_properties(${tindara_windows_full_case} PROPERTIES LABELS windows SKIP_RETURN_CODE 77)

# The desktop host's Windows parts, with the recording audio library of the
# desktop tests.
add_executable(tindara_windows_desktop_tests
  ${CMAKE_CURRENT_LIST_DIR}/windows/windows_desktop_tests_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/desktop_windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/win32_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop/recording_audio.cpp)
target_link_libraries(tindara_windows_desktop_tests PRIVATE tindara_desktop_host GTest::gtest)
# (The single-instance window is message-only: no display needed.)
gtest_discover_tests(tindara_windows_desktop_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS windows)

# The program itself under wine in an X window, in a fresh prefix. It waits
# in real time, but on nothing that emulation slows: wine runs the program
# natively.
add_test(NAME windows_end_to_end
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows/end_to_end.sh $<TARGET_FILE:tindara>
                 ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_CURRENT_BINARY_DIR}/windows_end_to_end)
set_tests_properties(windows_end_to_end PROPERTIES LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 300)

# The program's file itself: GUI, no DLL but Windows' own, icon, version, manifest.
find_program(TINDARA_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
if(TINDARA_OBJDUMP)
  add_test(NAME windows_program_file
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:tindara> -DVERSION=${PROJECT_VERSION}
                   -DWINDRES=${CMAKE_RC_COMPILER} -DOBJDUMP=${TINDARA_OBJDUMP}
                   -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_windows_program.cmake)
  set_tests_properties(windows_program_file PROPERTIES LABELS windows)
endif()
