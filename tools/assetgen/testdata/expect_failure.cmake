# Runs the converter on sources with one bad file and checks that it fails,
# names the file and the position, and leaves no output behind.
#   cmake -DTOOL=<converter> -DOUT=<file> -DARGS=<a|b|...> -DEXPECT=<text> -P expect_failure.cmake
string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} --out ${OUT} ${args}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the converter accepted the bad source:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected the message to contain\n  ${EXPECT}\nbut it was\n  ${err}")
endif()
if(EXISTS ${OUT})
  message(FATAL_ERROR "a failed run left ${OUT} behind")
endif()
