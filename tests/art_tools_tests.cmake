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

# Each art-drawing script is run into the build tree and what it writes is fed
# to the converter, so a script that breaks or draws something the build would
# reject fails here and not at the next art change. A second test per script
# checks that the committed sources are exactly what it makes now.
find_program(TINDARA_PYTHON3 python3 HINTS /usr/bin)
if(TINDARA_BUILD_TESTS AND TARGET tindara_assetgen AND NOT TINDARA_PYTHON3)
  message(STATUS "python3 not found: the art script tests are left out")
elseif(TINDARA_BUILD_TESTS AND TARGET tindara_assetgen)
  set(art ${PROJECT_SOURCE_DIR}/assets/art)
  set(icon ${PROJECT_SOURCE_DIR}/assets/icon)
  set(tile_names)
  foreach(month RANGE 0 11)
    if(month LESS 10)
      list(APPEND tile_names month_0${month}.xpm)
    else()
      list(APPEND tile_names month_${month}.xpm)
    endif()
  endforeach()
  list(APPEND tile_names back.xpm)
  set(committed_tiles)
  foreach(name ${tile_names})
    list(APPEND committed_tiles ${art}/tiles/${name})
  endforeach()
  set(committed_sources
    --tiles ${committed_tiles}
    --word-glyphs ${art}/word_glyphs.xpm --digits ${art}/digits.xpm
    --banners ${art}/banners.xpm --stage-clear ${art}/stage_clear.xpm
    --game-over ${art}/game_over.xpm --font ${art}/font.txt --icon ${icon}/tindara-32.png)

  # name: the script's tests are art_script_<name>_converts and
  # art_sources_match_<name>. COMMAND writes into ${work}; FILES are the names
  # it writes there, COMMITTED their sources in the same order.
  function(tindara_art_script name)
    cmake_parse_arguments(PARSE_ARGV 1 s "NEEDS_PIL" "" "COMMAND;FILES;COMMITTED")
    set(work ${CMAKE_CURRENT_BINARY_DIR}/art_scripts/${name})
    set(outputs)
    set(convert ${committed_sources})
    foreach(file committed IN ZIP_LISTS s_FILES s_COMMITTED)
      list(APPEND outputs ${work}/${file})
      list(TRANSFORM convert REPLACE "^${committed}$" ${work}/${file})
    endforeach()
    string(REPLACE "@WORK@" ${work} command "${s_COMMAND}")
    list(JOIN command "|" command)
    list(JOIN outputs "|" outputs)
    list(JOIN convert "|" convert)
    list(JOIN s_COMMITTED "|" committed)
    set(pil)
    if(s_NEEDS_PIL)
      set(pil -DNEEDS_PIL=${TINDARA_PYTHON3})
    endif()
    set(check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/art_script_check.cmake)
    add_test(NAME art_script_${name}_converts
             COMMAND ${CMAKE_COMMAND} -DSTEP=make -DWORK=${work} "-DSCRIPT=${command}"
                     "-DOUTPUTS=${outputs}" -DCONVERTER=$<TARGET_FILE:tindara_assetgen>
                     "-DCONVERT=${convert}" -DROOT=${PROJECT_SOURCE_DIR} ${pil} -P ${check})
    add_test(NAME art_sources_match_${name}
             COMMAND ${CMAKE_COMMAND} -DSTEP=compare "-DOUTPUTS=${outputs}"
                     "-DCOMMITTED=${committed}" -P ${check})
    set_tests_properties(art_script_${name}_converts PROPERTIES
                         FIXTURES_SETUP art_script_${name} SKIP_REGULAR_EXPRESSION "SKIPPED:")
    set_tests_properties(art_sources_match_${name} PROPERTIES
                         FIXTURES_REQUIRED art_script_${name} SKIP_REGULAR_EXPRESSION "SKIPPED:")
  endfunction()

  set(py ${TINDARA_PYTHON3} -B)
  tindara_art_script(cardart
    COMMAND ${py} ${PROJECT_SOURCE_DIR}/tools/cardart/draw.py @WORK@
    FILES ${tile_names} COMMITTED ${committed_tiles})
  set(mask_names word_glyphs.xpm digits.xpm banners.xpm stage_clear.xpm game_over.xpm)
  set(committed_masks)
  foreach(name ${mask_names})
    list(APPEND committed_masks ${art}/${name})
  endforeach()
  tindara_art_script(masks
    COMMAND ${py} ${PROJECT_SOURCE_DIR}/tools/wordglyphs/make_masks.py --out @WORK@
    FILES ${mask_names} COMMITTED ${committed_masks})
  tindara_art_script(font
    COMMAND ${py} ${PROJECT_SOURCE_DIR}/tools/wordglyphs/make_font.py --out @WORK@/font.txt
    FILES font.txt COMMITTED ${art}/font.txt)
  set(icon_names tindara-16.png tindara-32.png tindara-48.png tindara-256.png)
  set(committed_icons)
  foreach(name ${icon_names})
    list(APPEND committed_icons ${icon}/${name})
  endforeach()
  tindara_art_script(icon NEEDS_PIL
    COMMAND ${py} ${PROJECT_SOURCE_DIR}/tools/icon/make_icon.py @WORK@
    FILES ${icon_names} COMMITTED ${committed_icons})
endif()
