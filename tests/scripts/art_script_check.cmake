# Runs one art-drawing script into a scratch folder and checks what it wrote.
#   cmake -DSTEP=make -DWORK=<dir> -DSCRIPT=<cmd|args> -DOUTPUTS=<files|..>
#         -DCONVERTER=<tindara_assetgen> -DCONVERT=<args|..> -DROOT=<source root>
#         [-DNEEDS_PIL=<python>] -P tests/scripts/art_script_check.cmake
#     the script must succeed and its files must pass the converter, with the
#     committed sources standing in for everything the script does not write;
#   cmake -DSTEP=compare -DOUTPUTS=<files|..> -DCOMMITTED=<files|..> -P ...
#     every file made must equal its committed source byte for byte.
string(REPLACE "|" ";" outputs "${OUTPUTS}")

if(STEP STREQUAL "make")
  if(NEEDS_PIL)
    execute_process(COMMAND ${NEEDS_PIL} -c "import PIL" RESULT_VARIABLE no_pil
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT no_pil EQUAL 0)
      message("SKIPPED: ${NEEDS_PIL} cannot import PIL (tools/dev.sh deps installs python3-pil)")
      return()
    endif()
  endif()
  string(REPLACE "|" ";" script "${SCRIPT}")
  string(REPLACE "|" ";" convert "${CONVERT}")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  execute_process(COMMAND ${script} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the script failed (${result}):\n${out}${err}")
  endif()
  foreach(file ${outputs})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "the script did not write ${file}")
    endif()
  endforeach()
  execute_process(COMMAND ${CONVERTER} --out ${WORK}/art_data.cpp --root ${ROOT} ${convert}
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the converter rejects what the script made:\n${err}")
  endif()
elseif(STEP STREQUAL "compare")
  string(REPLACE "|" ";" committed "${COMMITTED}")
  foreach(file made IN ZIP_LISTS committed outputs)
    if(NOT EXISTS ${made})
      message("SKIPPED: ${made} was not made")
      return()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${file} ${made}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(FATAL_ERROR "${file} differs from what its script makes now (${made}); "
                          "run the script and commit its output with the change")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "STEP must be make or compare")
endif()
