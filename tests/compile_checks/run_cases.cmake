# Builds one case of SOURCE on its own (-DCASE=n). Case 0 must build; every
# other case must fail, and the compiler's report must name the reason given
# in the case's comment ("#elif CASE == n  // reason").
#   cmake -DCOMPILER=... -DINCLUDE=... -DSOURCE=... -DCASE=n -P run_cases.cmake
file(STRINGS "${SOURCE}" lines REGEX "^#(el)?if CASE == ${CASE} ")
if(NOT lines)
  message(FATAL_ERROR "no case ${CASE} in ${SOURCE}")
endif()
string(REGEX REPLACE "^[^/]*// *" "" reason "${lines}")
execute_process(COMMAND "${COMPILER}" -std=c++20 -fsyntax-only "-I${INCLUDE}" "-DCASE=${CASE}" "${SOURCE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(CASE EQUAL 0)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "case 0 must build:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE} built, but it must not: ${reason}")
elseif(NOT output MATCHES "${reason}")
  message(FATAL_ERROR "case ${CASE} failed without naming ${reason}:\n${output}")
endif()
