# Checks with the host's xmllint every XML text that the Windows tests kept
# for their well-formedness checks (a check without the directory fails in
# the test itself). Fails when a text is not well-formed. With RESET, empties
# the directory before the tests instead.
if(RESET)
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  return()
endif()
file(GLOB kept ${DIR}/*.xml)
list(LENGTH kept count)
if(count EQUAL 0)
  message(STATUS "no XML was kept in ${DIR}: nothing to check")
  return()
endif()
find_program(XMLLINT xmllint REQUIRED)
execute_process(COMMAND ${XMLLINT} --noout ${kept} RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "XML kept by the Windows tests is not well-formed:\n${report}")
endif()
message(STATUS "${count} kept XML texts are well-formed")
