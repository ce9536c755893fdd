# The art converter must stop the build on a bad source, naming the file and
# the position. Each case swaps one good source for a broken fixture.
if(TINDARA_BUILD_TESTS AND TARGET tindara_assetgen)
  set(art ${PROJECT_SOURCE_DIR}/assets/art)
  set(bad ${PROJECT_SOURCE_DIR}/tools/assetgen/testdata)
  # The real tiles but month 01, which a case may replace by its fixture.
  set(other_tiles ${art}/tiles/month_00.xpm)
  foreach(month 02 03 04 05 06 07 08 09 10 11)
    list(APPEND other_tiles ${art}/tiles/month_${month}.xpm)
  endforeach()
  list(APPEND other_tiles ${art}/tiles/back.xpm)

  function(tindara_converter_rejects name expect)
    set(sources
      --word-glyphs ${art}/word_glyphs.xpm --digits ${art}/digits.xpm
      --banners ${art}/banners.xpm --stage-clear ${art}/stage_clear.xpm
      --game-over ${art}/game_over.xpm --font ${art}/font.txt
      --icon ${PROJECT_SOURCE_DIR}/assets/icon/tindara-32.png)
    set(month_01 ${art}/tiles/month_01.xpm)
    cmake_parse_arguments(PARSE_ARGV 2 case "" "MONTH_01;OPTION;FILE" "")
    if(case_MONTH_01)
      set(month_01 ${case_MONTH_01})
    endif()
    if(case_OPTION)
      list(FIND sources ${case_OPTION} at)
      math(EXPR at "${at} + 1")
      list(REMOVE_AT sources ${at})
      list(INSERT sources ${at} ${case_FILE})
    endif()
    set(tiles ${other_tiles})
    list(INSERT tiles 1 ${month_01})
    set(args --tiles ${tiles} ${sources})
    list(JOIN args "|" joined)
    add_test(NAME assetgen_rejects_${name}
             COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:tindara_assetgen>
                     -DOUT=${CMAKE_CURRENT_BINARY_DIR}/rejected_${name}.cpp "-DARGS=${joined}"
                     "-DEXPECT=${expect}" -P ${bad}/expect_failure.cmake)
  endfunction()

  tindara_converter_rejects(wrong_size "digits_wrong_size.xpm: image is 16 x 150, expected 16 x 160"
    OPTION --digits FILE ${bad}/digits_wrong_size.xpm)
  tindara_converter_rejects(unknown_colour "banners_unknown_colour.xpm: pixel (5, 3): colour #123456"
    OPTION --banners FILE ${bad}/banners_unknown_colour.xpm)
  tindara_converter_rejects(unknown_character "unknown_character.xpm:8: pixel (7, 2): 'q' is not in the palette"
    OPTION --word-glyphs FILE ${bad}/unknown_character.xpm)
  tindara_converter_rejects(zero_inside_face
    "month_zero_in_face.xpm: pixel (30, 10) of tile 5: colour #070307 converts to 0 inside the card face"
    MONTH_01 ${bad}/month_zero_in_face.xpm)
  tindara_converter_rejects(gutter_not_zero
    "month_gutter_not_zero.xpm: pixel (47, 5) of tile 5: colour #101418 lies in the gutter"
    MONTH_01 ${bad}/month_gutter_not_zero.xpm)
  tindara_converter_rejects(font_character "font_bad_character.txt: position (10, 3): character 'x'"
    OPTION --font FILE ${bad}/font_bad_character.txt)
  tindara_converter_rejects(font_row_length "font_short_row.txt: row 5 has 127 characters, expected 128"
    OPTION --font FILE ${bad}/font_short_row.txt)
endif()
