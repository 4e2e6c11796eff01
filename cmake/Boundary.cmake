# The boundary of the modules above the back ends (app, tools, dialogs, the
# core, the fake back end), kept by two allow-lists instead of a list of
# things refused:
#   includes  a compiler launcher (boundary/check_includes.py) preprocesses
#             each source first and refuses, at the includer's line, every
#             header a project file includes that is neither in one of the
#             include trees the target has (the headers of the modules it
#             links, see ModuleHeaders.cmake) nor in the compiler's C++
#             standard library;
#   symbols   once the library is built, a custom target
#             (boundary/check_symbols.py) refuses every symbol it leaves
#             undefined that neither the project's libraries nor the C and
#             C++ run-times define: a hand-declared system call links, since
#             the back ends bring the system's libraries, but fails here.
# The back ends and the run-time routines are allowed their systems'
# headers and libraries and are not checked.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The interpreter itself, not a version manager's shim: it starts for every
# compile. Without site (-S): the checks need only the standard library.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
  OUTPUT_VARIABLE VESKARI_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(VESKARI_PYTHON ${VESKARI_PYTHON} -S)
set(VESKARI_BOUNDARY_DIR ${CMAKE_CURRENT_LIST_DIR}/boundary)

# The C++ standard library's directories: the compiler's own search list,
# the entries of its c++ directory (libstdc++'s headers, for g++ and MinGW).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v - INPUT_FILE /dev/null
  OUTPUT_QUIET ERROR_VARIABLE search RESULT_VARIABLE status)
string(REGEX MATCH "#include <\\.\\.\\.> search starts here:\n(.*)End of search list" search "${search}")
string(REGEX REPLACE "\n" ";" search "${CMAKE_MATCH_1}")
set(VESKARI_CXX_STDLIB_DIRS "")
set(system_dirs "")
foreach(dir IN LISTS search)
  string(STRIP "${dir}" dir)
  if(dir STREQUAL "")
    continue()
  endif()
  get_filename_component(dir "${dir}" ABSOLUTE)
  list(APPEND system_dirs "${dir}")
  if(dir MATCHES "/c\\+\\+(/|$)")
    list(APPEND VESKARI_CXX_STDLIB_DIRS "${dir}")
  endif()
endforeach()
if(NOT status EQUAL 0 OR NOT VESKARI_CXX_STDLIB_DIRS)
  message(FATAL_ERROR "The C++ standard library's headers are not in ${CMAKE_CXX_COMPILER}'s search list")
endif()
# The system's own headers, the last of the list, for the probes.
list(GET system_dirs -1 VESKARI_SYSTEM_INCLUDE_DIR)

# The C and C++ run-times, as the compiler finds them.
if(WIN32)
  # The msvcrt import library, MinGW's own run-time and start file, libgcc and
  # libstdc++ (static), and winpthread, which libstdc++'s posix threads need.
  set(runtime_files libmsvcrt.a libmingw32.a libmingwex.a libmoldname.a crt2.o
    libgcc.a libgcc_eh.a libstdc++.a libwinpthread.a)
  set(linker_symbols "")
else()
  # glibc (its threads are in libc, libpthread is kept for older ones),
  # libstdc++, libgcc and its start files (__dso_handle).
  set(runtime_files libc.so.6 libm.so.6 libpthread.so.0 libstdc++.so libgcc_s.so.1 libgcc.a libgcc_eh.a
    crtbegin.o crtbeginS.o)
  if(VESKARI_SANITIZE)
    list(APPEND runtime_files libasan.so libubsan.so)
  endif()
  set(linker_symbols _GLOBAL_OFFSET_TABLE_)
endif()
set(VESKARI_RUNTIME_FILES "")
foreach(name IN LISTS runtime_files)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find the run-time ${name}")
  endif()
  get_filename_component(file "${file}" ABSOLUTE)
  list(APPEND VESKARI_RUNTIME_FILES "${file}")
endforeach()
set(VESKARI_RUNTIME_SYMBOLS ${PROJECT_BINARY_DIR}/boundary-symbols/runtime.txt)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/boundary-symbols)
add_custom_command(OUTPUT ${VESKARI_RUNTIME_SYMBOLS}
  COMMAND ${VESKARI_PYTHON} ${VESKARI_BOUNDARY_DIR}/check_symbols.py runtime --nm ${CMAKE_NM}
          --out ${VESKARI_RUNTIME_SYMBOLS} --linker ${linker_symbols} --libraries ${VESKARI_RUNTIME_FILES}
  DEPENDS ${VESKARI_RUNTIME_FILES} ${VESKARI_BOUNDARY_DIR}/check_symbols.py
  COMMENT "Listing the symbols the C and C++ run-times define" VERBATIM)
add_custom_target(veskari_runtime_symbols DEPENDS ${VESKARI_RUNTIME_SYMBOLS})

# veskari_allow_list(TARGET MODULE): TARGET, a library or program of MODULE,
# is held to both allow-lists.
function(veskari_allow_list target module)
  veskari_include_allow_list(${target} ${module})
  # The fuzzer's coverage hooks are clang's run-time's; the other builds keep the rule.
  if(NOT VESKARI_FUZZ)
    # The symbols are checked once every library of the project is declared.
    # A deferred call reads its variables when it runs: the names go in now.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL veskari_check_symbols [[${target}]] [[${module}]])")
  endif()
endfunction()

# TARGET's sources compile through the include check, as MODULE's.
function(veskari_include_allow_list target module)
  set(launcher ${VESKARI_PYTHON} ${VESKARI_BOUNDARY_DIR}/check_includes.py --module ${module}
    --trees ${PROJECT_BINARY_DIR}/include --project ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
    --stdlib ${VESKARI_CXX_STDLIB_DIRS} -- ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_target_properties(${target} PROPERTIES VESKARI_ALLOW_LIST ${module} CXX_COMPILER_LAUNCHER "${launcher}")
  # A changed rule checks every source again.
  get_target_property(sources ${target} SOURCES)
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
    ${VESKARI_BOUNDARY_DIR}/check_includes.py)
endfunction()

# The project's own libraries: each static library of the modules and the platform.
function(veskari_project_libraries out)
  set(libraries "")
  foreach(dir platform tools dialogs app)
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND libraries ${target})
      endif()
    endforeach()
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# The target TARGET.symbols checks TARGET's undefined symbols: a library's,
# or a program's own object files'. It is built with everything unless TARGET
# is left out of it (a boundary probe).
function(veskari_check_symbols target module)
  veskari_project_libraries(libraries)
  list(REMOVE_ITEM libraries ${target})
  set(project_files "")
  foreach(library IN LISTS libraries)
    list(APPEND project_files $<TARGET_FILE:${library}>)
  endforeach()
  get_target_property(type ${target} TYPE)
  set(checked --library $<TARGET_FILE:${target}>)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    list(APPEND checked --objects $<TARGET_OBJECTS:${target}>)
  endif()
  set(stamp ${PROJECT_BINARY_DIR}/boundary-symbols/${target}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${VESKARI_PYTHON} ${VESKARI_BOUNDARY_DIR}/check_symbols.py check --nm ${CMAKE_NM}
            --module ${module} --runtime ${VESKARI_RUNTIME_SYMBOLS} --stamp ${stamp} ${checked}
            --project $<TARGET_FILE:${target}> ${project_files}
    DEPENDS ${target} ${libraries} ${VESKARI_RUNTIME_SYMBOLS} ${VESKARI_BOUNDARY_DIR}/check_symbols.py
    COMMENT "Checking the symbols ${target} uses" VERBATIM COMMAND_EXPAND_LISTS)
  get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
  if(excluded)
    add_custom_target(${target}.symbols DEPENDS ${stamp})
  else()
    add_custom_target(${target}.symbols ALL DEPENDS ${stamp})
  endif()
  add_dependencies(${target}.symbols veskari_runtime_symbols)
endfunction()
