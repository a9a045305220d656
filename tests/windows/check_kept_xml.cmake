# Checks with the host's xmllint every XML text that the Windows tests kept
# for their well-formedness checks. Fails when a text is not well-formed, and
# when none was kept at all (the checks did not run). With RESET, empties the
# directory before the tests instead.
if(RESET)
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  return()
endif()
file(GLOB kept ${DIR}/*.xml)
list(LENGTH kept count)
if(count EQUAL 0)
  message(FATAL_ERROR "no XML was kept in ${DIR}: the well-formedness checks did not run")
endif()
find_program(XMLLINT xmllint REQUIRED)
execute_process(COMMAND ${XMLLINT} --noout ${kept} RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "XML kept by the Windows tests is not well-formed:\n${report}")
endif()
message(STATUS "${count} kept XML texts are well-formed")
