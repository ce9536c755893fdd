# The soak: the autoplayer for 200,000 frames under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the game record checked after every frame
# and no heap allocation allowed from the first frame on. It is sanitized
# already, so the sanitizer pass may leave it out (label no-sanitize).
if(NOT TARGET tindara-soak)
  return()
endif()

# Under qemu-user the sanitized frames run some 20 times slower and the leak
# check at the end cannot run at all, so the two long runs carry the label
# "no-emulator"; the planted faults below still run there.
add_test(NAME soak_short COMMAND tindara-soak --autoplay 1 --frames 200000)
set_tests_properties(soak_short PROPERTIES LABELS "no-sanitize;no-emulator" TIMEOUT 600)

# Writing the digest and the recording during play must not allocate either.
add_test(NAME soak_with_outputs
         COMMAND tindara-soak --autoplay 2 --frames 20000 --digest ${CMAKE_CURRENT_BINARY_DIR}/soak.digest
                 --record ${CMAKE_CURRENT_BINARY_DIR}/soak.script)
set_tests_properties(soak_with_outputs PROPERTIES LABELS "no-sanitize;no-emulator" TIMEOUT 600)

# The soak's own alarms must go off: an allocation of each kind in one frame,
# and a broken rule of the record.
foreach(fault new malloc libc invariant)
  add_test(NAME soak_catches_${fault}
           COMMAND ${CMAKE_COMMAND} -DSOAK=$<TARGET_FILE:tindara-soak> ${TINDARA_TEST_EMULATOR}
                   -DFAULT=${fault}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/expect_soak_failure.cmake)
  set_tests_properties(soak_catches_${fault} PROPERTIES LABELS no-sanitize)
endforeach()
