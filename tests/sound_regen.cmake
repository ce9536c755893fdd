# The committed recordings must be exactly what the synthesiser makes, so that
# an edit of a recipe that is not followed by remaking the files shows here.
add_test(NAME sound_recordings_match_their_generator
         COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:tindara_soundgen>
                 -DSOURCES=${PROJECT_SOURCE_DIR}/assets/sounds
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/sound_regen
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/compare_sound_regen.cmake)
