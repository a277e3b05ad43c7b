# cmake -DCTEST=<ctest> -DBUILD=<build tree> -P ReadableNames.cmake
# Fails when a listed test carries its parameter as raw bytes ("# GetParam() = 64-byte object
# <AD-97 ...>"): a parameter type without a PrintTo, whose bytes differ between builds.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status})")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*-byte object <[^\n]*" raw "${listing}")
if(raw)
  list(JOIN raw "\n" lines)
  message(FATAL_ERROR "parameters printed as bytes (give the type a PrintTo):\n${lines}")
endif()
string(REGEX MATCH "Total Tests: [0-9]+" total "${listing}")
message(STATUS "${total}, every parameter printed readably")
