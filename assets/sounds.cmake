# The eleven recordings, in bank order (see assets/sounds.h), are compiled in
# as byte arrays. The .wav files are the sources; tools/soundgen made them.
set(TINDARA_SOUND_FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/swap.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/swap_back.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/select.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/clear.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/fall.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/combo_brights.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/combo_birds.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/combo.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/low_time.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/stage_clear.wav
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds/game_over.wav)
tindara_require_sources("sound" ${TINDARA_SOUND_FILES})

set(TINDARA_SOUND_DATA ${TINDARA_GENERATED_DIR}/assets/sound_data.cpp)
if(EMSCRIPTEN AND TINDARA_BUILD_WEB)
  # The browser build: the samples are no part of the program the page waits
  # for before its first frame. Only the headers are compiled in; the files
  # go to sounds.bin, which the page fetches after that frame and writes over
  # the zeros (shell/web).
  set(TINDARA_SOUND_SAMPLES ${TINDARA_GENERATED_DIR}/assets/sounds.bin)
  set_property(GLOBAL PROPERTY TINDARA_SOUND_SAMPLES ${TINDARA_SOUND_SAMPLES})
  add_custom_command(
    OUTPUT ${TINDARA_SOUND_DATA} ${TINDARA_SOUND_SAMPLES}
    COMMAND tindara_embedfile --out ${TINDARA_SOUND_DATA} --include assets/sounds.h
            --array embeddedSounds --root ${PROJECT_SOURCE_DIR}
            --samples-apart ${TINDARA_SOUND_SAMPLES} ${TINDARA_SOUND_FILES}
    DEPENDS tindara_embedfile ${TINDARA_SOUND_FILES}
    COMMENT "Embedding the sound recordings' headers; their files go to sounds.bin"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${TINDARA_SOUND_DATA}
    COMMAND tindara_embedfile --out ${TINDARA_SOUND_DATA} --include assets/sounds.h
            --array embeddedSounds --root ${PROJECT_SOURCE_DIR} ${TINDARA_SOUND_FILES}
    DEPENDS tindara_embedfile ${TINDARA_SOUND_FILES}
    COMMENT "Embedding the sound recordings"
    VERBATIM)
endif()
target_sources(tindara_assets PRIVATE ${TINDARA_SOUND_DATA})
