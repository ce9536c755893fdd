# The art is kept as editable sources in assets/art/ and assets/icon/ and
# turned into the arrays of assets/art.h and assets/icon.h at build time by
# tools/assetgen (tindara_assetgen), which writes
# ${TINDARA_GENERATED_DIR}/assets/art_data.cpp.
#
# Sources and how they map (assets/art/README.md has the details):
#   tiles/month_NN.xpm  96 x 32, the four tiles of month NN, kinds 0..3 left
#                       to right; #RRGGBB becomes RGB565 by keeping the top
#                       5-6-5 bits. Column 23 and row 31 of every tile must
#                       convert to 0, nothing inside a face may.
#   tiles/back.xpm      24 x 32, tile 48. Tile 49 is all 0 and has no source.
#   word_glyphs.xpm     48 x 192, eight 48 x 24 masks stacked top to bottom.
#   digits.xpm          16 x 160, the digits 0..9 stacked.
#   banners.xpm         96 x 84, Good!!, Great!!, Excellent stacked.
#   stage_clear.xpm     132 x 16;  game_over.xpm  91 x 16.
#   font.txt            54 rows of 128 characters, '#', '.' and ' ' only.
#   ../icon/tindara-32.png  the 32 x 32 window icon (RGBA).
# In every mask file a pixel's colour is a grey whose level is the byte it
# becomes: #FFFFFF ink (255), #000000 outline (0), and the family's
# transparent filler #646464 (100, word glyphs), #878787 and #888888 (135 and
# 136, digits), #5A5A5A (90, banners). Captions hold only #FFFFFF and #000000.
# Any other colour stops the build naming the file and the pixel.

set(TINDARA_ART_DIR ${CMAKE_CURRENT_LIST_DIR}/art)
set(TINDARA_ICON_DIR ${CMAKE_CURRENT_LIST_DIR}/icon)

set(tindara_tile_files)
foreach(month RANGE 0 11)
  if(month LESS 10)
    list(APPEND tindara_tile_files ${TINDARA_ART_DIR}/tiles/month_0${month}.xpm)
  else()
    list(APPEND tindara_tile_files ${TINDARA_ART_DIR}/tiles/month_${month}.xpm)
  endif()
endforeach()
list(APPEND tindara_tile_files ${TINDARA_ART_DIR}/tiles/back.xpm)

set(tindara_mask_args
  --word-glyphs ${TINDARA_ART_DIR}/word_glyphs.xpm
  --digits ${TINDARA_ART_DIR}/digits.xpm
  --banners ${TINDARA_ART_DIR}/banners.xpm
  --stage-clear ${TINDARA_ART_DIR}/stage_clear.xpm
  --game-over ${TINDARA_ART_DIR}/game_over.xpm
  --font ${TINDARA_ART_DIR}/font.txt
  --icon ${TINDARA_ICON_DIR}/tindara-32.png)
set(tindara_art_depends ${tindara_tile_files}
  ${TINDARA_ART_DIR}/word_glyphs.xpm ${TINDARA_ART_DIR}/digits.xpm
  ${TINDARA_ART_DIR}/banners.xpm ${TINDARA_ART_DIR}/stage_clear.xpm
  ${TINDARA_ART_DIR}/game_over.xpm ${TINDARA_ART_DIR}/font.txt
  ${TINDARA_ICON_DIR}/tindara-32.png)

tindara_require_sources("art" ${tindara_art_depends})

set(tindara_art_source ${TINDARA_GENERATED_DIR}/assets/art_data.cpp)
add_custom_command(
  OUTPUT ${tindara_art_source}
  COMMAND tindara_assetgen --out ${tindara_art_source} --root ${PROJECT_SOURCE_DIR}
          --tiles ${tindara_tile_files} ${tindara_mask_args}
  DEPENDS tindara_assetgen ${tindara_art_depends}
  COMMENT "Converting the art sources into assets/art_data.cpp"
  VERBATIM)
target_sources(tindara_assets PRIVATE ${tindara_art_source})
