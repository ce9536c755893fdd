# The host-independent pieces of the headless host, as a library the unit
# tests link too: the input script format, the virtual clock, the frame
# digest, the move finder and the autoplayer.
set(TINDARA_HEADLESS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TINDARA_HEADLESS_PART_SOURCES
  ${TINDARA_HEADLESS_DIR}/script.cpp
  ${TINDARA_HEADLESS_DIR}/virtual_clock.cpp
  ${TINDARA_HEADLESS_DIR}/digest.cpp
  ${TINDARA_HEADLESS_DIR}/moves_finder.cpp
  ${TINDARA_HEADLESS_DIR}/autoplayer.cpp
)
add_library(tindara_headless_parts STATIC ${TINDARA_HEADLESS_PART_SOURCES})
target_link_libraries(tindara_headless_parts PUBLIC tindara_core)
