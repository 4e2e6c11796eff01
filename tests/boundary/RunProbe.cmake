# Builds one boundary probe and judges the result.
#   cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=refused|compiles|unlinked|linked -DSOURCE=... -DLINE=N
#         [-DSYMBOL=... -DLIBRARY=...] -P RunProbe.cmake
# A refused probe passes only when the build fails and the first error is the
# refusal of the probe's own line (SOURCE:LINE:), or the include check's
# refusal inside a project header that line included; an unlinked one only
# when the symbol check of its library (LIBRARY) refuses SYMBOL first. Any
# other failure is the probe's set-up failing.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT MATCHES "^(compiles|linked)$")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} must build, but the build failed:\n${output}")
  endif()
  message(STATUS "${TARGET} builds")
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: the boundary lets line ${LINE} of ${SOURCE} through")
endif()
string(REGEX MATCH "[^\n]*error[^\n]*" first "${output}")
if(EXPECT STREQUAL "unlinked")
  string(FIND "${first}" "${LIBRARY}: error: " at)
  string(FIND "${first}" "${SYMBOL}" named)
  if(at EQUAL -1 OR named EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not by refusing ${SYMBOL} in ${LIBRARY}:\n${output}")
  endif()
  message(STATUS "${TARGET} refused ${SYMBOL}:\n${output}")
  return()
endif()
# The first error must be the refusal: at the probe's line, or the include
# check's inside a header that line included; not a clash inside some header.
string(FIND "${first}" "${SOURCE}:${LINE}:" at)
string(FIND "${output}" "In file included from ${SOURCE}:${LINE}:" included)
if(NOT (at EQUAL 0 OR (first MATCHES ": error: #include .* is refused in " AND NOT included EQUAL -1)))
  message(FATAL_ERROR "${TARGET} failed, but not by refusing line ${LINE} of ${SOURCE}:\n${output}")
endif()
message(STATUS "${TARGET} refused at line ${LINE}:\n${output}")
