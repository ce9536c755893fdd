# The art converter, run at build time by assets/art.cmake, and the preview
# tool that draws contact sheets of the converted art (target art_preview).

add_executable(tindara_assetgen
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/xpm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/masks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/tiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assetgen/emit.cpp)
target_link_libraries(tindara_assetgen PRIVATE PNG::PNG)

add_executable(tindara_artpreview ${CMAKE_CURRENT_LIST_DIR}/artpreview/main.cpp)
target_link_libraries(tindara_artpreview PRIVATE tindara_assets tindara_png)
# Not part of 'all': run it when the art changes and commit the sheets.
add_custom_target(art_preview
  COMMAND tindara_artpreview ${PROJECT_SOURCE_DIR}/docs/art
  COMMENT "Drawing the art contact sheets into docs/art/"
  VERBATIM)
