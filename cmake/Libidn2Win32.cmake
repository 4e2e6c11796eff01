# libidn2 for the Windows program: the very version the Linux build links
# (libidn2-dev's source version), from Debian's source package, built static
# with the program's compiler and its own copy of the libunistring parts it
# needs. Only its library is built (gl/, unistring/, lib/); it lands in the
# build directory, and its stamps keep a rebuild from fetching or building it
# again. The target `idn2_win32` links it. The source package's files as
# fetched (libidn2/debian-source/) and the same steps as a script
# (libidn2/build-libidn2.sh) are kept for the source zip that scripts/package
# writes beside the Windows program: whoever gets veskari.exe gets what
# rebuilds its libidn2.a.
include(ExternalProject)

execute_process(COMMAND dpkg-query -W "-f=\${source:Version}" libidn2-dev
  OUTPUT_VARIABLE VESKARI_LIBIDN2_VERSION RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR VESKARI_LIBIDN2_VERSION STREQUAL "")
  message(FATAL_ERROR "libidn2-dev is not installed, whose version the Windows program's libidn2 takes (scripts/setup)")
endif()
find_program(VESKARI_HOST_CC NAMES cc gcc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
execute_process(COMMAND ${VESKARI_HOST_CC} -dumpmachine OUTPUT_VARIABLE build_triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
if(CMAKE_GENERATOR MATCHES "Make")
  set(make "$(MAKE)")
else()
  set(make make -j6)
endif()

set(prefix ${PROJECT_BINARY_DIR}/libidn2)
set(VESKARI_LIBIDN2_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/windows/libidn2-scripts.sh)
set(installed ${prefix}/installed)
set(fetched ${prefix}/debian-source)
# Small code, sections of their own so that the program's link keeps only
# the functions and tables it reaches, and no unwind tables: no exception
# passes through C code.
set(configure_options --build=${build_triplet} --host=i686-w64-mingw32
  CC=${CMAKE_C_COMPILER} "CFLAGS=-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables"
  --disable-shared --enable-static --disable-nls --disable-doc --disable-gtk-doc
  --disable-gcc-warnings --disable-valgrind-tests --disable-code-coverage --without-libiconv-prefix)
# The conversions from and to the locale's character set, which the program
# never calls (it hands libidn2 UTF-8), leave the archive: their members
# would pull the C run-time's printf family in, whose unwind tables keep
# all of it (25 KB) through the link's garbage collection. A call of one
# of them fails at link time.
set(removed_members libunistring_la-localcharset.o
  libunistring_la-striconveh.o libunistring_la-striconveha.o libunistring_la-u8-conv-from-enc.o
  libunistring_la-u8-strconv-from-enc.o libunistring_la-u8-strconv-from-locale.o
  libunistring_la-u8-strconv-to-enc.o libunistring_la-u8-strconv-to-locale.o)

ExternalProject_Add(libidn2_win32_build
  PREFIX ${prefix}
  SOURCE_DIR ${prefix}/source-${VESKARI_LIBIDN2_VERSION}
  INSTALL_DIR ${installed}
  DOWNLOAD_COMMAND ${PROJECT_SOURCE_DIR}/scripts/debian-source libidn2 ${VESKARI_LIBIDN2_VERSION} <SOURCE_DIR> ${fetched}
  PATCH_COMMAND sh ${VESKARI_LIBIDN2_SCRIPTS} <SOURCE_DIR>
  CONFIGURE_COMMAND <SOURCE_DIR>/configure ${configure_options} --prefix=<INSTALL_DIR>
  BUILD_COMMAND ${make} -C gl COMMAND ${make} -C unistring COMMAND ${make} -C lib
  INSTALL_COMMAND ${make} -C lib install
    COMMAND ${CMAKE_AR} d <INSTALL_DIR>/lib/libidn2.a ${removed_members}
  BUILD_BYPRODUCTS ${installed}/lib/libidn2.a
  # $(MAKE) passes make's jobs on only when the build steps log to the console.
  LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_OUTPUT_ON_FAILURE ON
)

# The steps above as a script for the source zip, in words a shell reads back
# as the same arguments.
function(veskari_shell_words out separator)
  set(words)
  foreach(word IN LISTS ARGN)
    if(NOT word MATCHES "^[-A-Za-z0-9_=./,:+]+$")
      string(REPLACE "'" "'\\''" word "${word}")
      set(word "'${word}'")
    endif()
    list(APPEND words "${word}")
  endforeach()
  list(JOIN words "${separator}" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
veskari_shell_words(LIBIDN2_CONFIGURE_OPTIONS " \\\n  " ${configure_options})
veskari_shell_words(LIBIDN2_REMOVED_MEMBERS " \\\n  " ${removed_members})
get_filename_component(LIBIDN2_AR ${CMAKE_AR} NAME)
string(REGEX REPLACE "^[0-9]+:" "" upstream_and_debian ${VESKARI_LIBIDN2_VERSION})
set(LIBIDN2_DSC libidn2_${upstream_and_debian}.dsc)
execute_process(COMMAND dpkg-query -W "-f=#   \${Package} \${Version}\n"
    gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  OUTPUT_VARIABLE LIBIDN2_TOOLS OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/build-libidn2.sh.in ${prefix}/build-libidn2.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(MAKE_DIRECTORY ${installed}/include)
add_library(idn2_win32 STATIC IMPORTED GLOBAL)
set_target_properties(idn2_win32 PROPERTIES IMPORTED_LOCATION ${installed}/lib/libidn2.a
  INTERFACE_INCLUDE_DIRECTORIES ${installed}/include INTERFACE_COMPILE_DEFINITIONS IDN2_STATIC)
add_dependencies(idn2_win32 libidn2_win32_build)
# For the tests that hold the changed table against the original: where the
# original scripts.c lies, and the headers it is built with.
set(VESKARI_LIBIDN2_SOURCE_DIR ${prefix}/source-${VESKARI_LIBIDN2_VERSION} PARENT_SCOPE)
set(VESKARI_LIBIDN2_BUILD_DIR ${prefix}/src/libidn2_win32_build-build PARENT_SCOPE)
