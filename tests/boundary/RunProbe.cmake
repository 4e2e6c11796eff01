# Builds one boundary probe and judges the result.
#   cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=refused|compiles -DSOURCE=... -DLINE=N -P RunProbe.cmake
# A refused probe passes only when the build fails and the compiler's first
# error is the refusal of the probe's own line (SOURCE:LINE:), or the #error
# of a refused header that line included; any other failure is the probe's
# set-up failing.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} must compile, but the build failed:\n${output}")
  endif()
  message(STATUS "${TARGET} compiles")
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled: the boundary lets line ${LINE} of ${SOURCE} through")
endif()
# The first error must be the refusal: at the probe's line, or the #error of a
# refused header that line included; not a clash inside some header it reached.
string(REGEX MATCH "[^\n]*error[^\n]*" first "${output}")
string(FIND "${first}" "${SOURCE}:${LINE}:" at)
string(FIND "${output}" "from ${SOURCE}:${LINE}:" included)
if(NOT (at EQUAL 0 OR (first MATCHES "/cmake/refused/.*#error" AND NOT included EQUAL -1)))
  message(FATAL_ERROR "${TARGET} failed, but not by refusing line ${LINE} of ${SOURCE}:\n${output}")
endif()
message(STATUS "${TARGET} refused at line ${LINE}:\n${output}")
