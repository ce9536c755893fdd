# tindara-headless refuses hostile command lines and inputs with exit 2 and a
# message, and reports output it could not write, even at the last flush.
if(NOT TINDARA_BUILD_HOSTS)
  return()
endif()
set(cases frames_that_wrap frames_for_days png_list_that_expands png_frame_past_the_limit
          script_frame_that_wraps script_that_is_a_folder script_that_never_ends
          script_too_large digest_to_a_full_disk record_to_a_full_disk png_to_a_full_disk
          digest_past_the_file_size_limit)
# The Windows runner has no --png (its own test below), no /dev/zero, and
# Windows no file size limit.
if(WIN32)
  list(REMOVE_ITEM cases png_list_that_expands png_frame_past_the_limit png_to_a_full_disk
       script_that_never_ends digest_past_the_file_size_limit)
endif()
foreach(case ${cases})
  add_test(NAME headless_refuses_${case}
           COMMAND ${CMAKE_COMMAND} -DHEADLESS=$<TARGET_FILE:tindara-headless> ${TINDARA_TEST_EMULATOR}
                   -DCASE=${case}
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/headless_faults/${case}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/headless_command_line_fault.cmake)
  set_tests_properties(headless_refuses_${case} PROPERTIES TIMEOUT 90)
endforeach()

# A Windows runner asked for --png says that it has none, with exit 2.
if(WIN32)
  add_test(NAME headless_windows_says_it_has_no_png
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tindara-headless> --png 1 pictures)
  set_tests_properties(headless_windows_says_it_has_no_png PROPERTIES
                       PASS_REGULAR_EXPRESSION "this build has no PNG writer")
endif()
