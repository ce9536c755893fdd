# The tools that run on the build machine: the art converter (assets/art.cmake
# runs it at every build), the sound embedder (assets/sounds.cmake) and the
# sound synthesiser, run by hand to remake assets/sounds/ and by a test that
# checks the committed recordings against it.
find_package(PNG REQUIRED)

add_executable(tindara_assetgen
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/xpm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/masks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/tiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/emit.cpp)
target_link_libraries(tindara_assetgen PRIVATE PNG::PNG)

add_executable(tindara_soundgen
  ${CMAKE_CURRENT_LIST_DIR}/soundgen/main.cpp ${CMAKE_CURRENT_LIST_DIR}/soundgen/dsp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundgen/master.cpp ${CMAKE_CURRENT_LIST_DIR}/soundgen/riff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundgen/effects.cpp ${CMAKE_CURRENT_LIST_DIR}/soundgen/stings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundgen/tunes.cpp)

add_executable(tindara_embedfile ${CMAKE_CURRENT_LIST_DIR}/embedfile/embedfile.cpp)
