# The audio library on SDL2, linked by the desktop and headless hosts (the
# game's own tests link a recording fake instead).

# The WAV reader needs nothing but the standard library, so a fuzzer or
# another audio back end can take it alone.
add_library(tindara_wav_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/wav_reader.cpp)

add_library(tindara_fsound_sdl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fsound_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsound_mixer.cpp)
target_link_libraries(tindara_fsound_sdl PUBLIC tindara_wav_reader SDL2::SDL2)

# For listening by hand: plays one WAV file from disk to its end.
add_executable(fsound_play ${CMAKE_CURRENT_LIST_DIR}/fsound_play.cpp)
target_link_libraries(fsound_play PRIVATE tindara_fsound_sdl)
