# The preview tool that draws contact sheets of the converted art (target
# art_preview). The converter itself is in converters.cmake.
add_executable(tindara_artpreview ${CMAKE_CURRENT_LIST_DIR}/artpreview/main.cpp)
target_link_libraries(tindara_artpreview PRIVATE tindara_assets tindara_png)
# Not part of 'all': run it when the art changes and commit the sheets.
add_custom_target(art_preview
  COMMAND tindara_artpreview ${PROJECT_SOURCE_DIR}/docs/art
  COMMENT "Drawing the art contact sheets into docs/art/"
  VERBATIM)
