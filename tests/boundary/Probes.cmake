# The boundary probes: each compiles one line as a module's own sources are
# compiled, with that module's include directories, definitions and options
# (its private ones and those it gets from what it links) and its allow-lists
# (cmake/Boundary.cmake), and a test builds it in the tree: a refused line must
# fail at that line, an allowed one must compile; a refused call must fail the
# symbol check of the probe's library, an allowed one must pass it. The probes
# build only through their tests (EXCLUDE_FROM_ALL), one at a time and never
# beside another test that builds in the tree (build-tree).
set(VESKARI_PROBE_DIR ${PROJECT_BINARY_DIR}/boundary)

# What a module's sources see before a probe's name or call (and before an
# allowed include): every header of the platform's interface and the
# module's own, so a name one of them leaks would resolve.
set(veskari_platform_interface
  "platform/Classes.h" "platform/Controls.h" "platform/Dialogs.h" "platform/Forms.h" "platform/Idna.h"
  "platform/Random.h" "platform/SysUtils.h" "platform/Types.h" "platform/WinApi.h" "platform/WinSock.h")
set(VESKARI_PROBE_PRELUDE_app ${veskari_platform_interface} "app/DnsCall.h" "app/DnsCallLayout.h" "app/Modules.h"
  "dialogs/TevDLG.h" "tools/TEVTools.h")
set(VESKARI_PROBE_PRELUDE_tools ${veskari_platform_interface} "tools/TEVTools.h")
set(VESKARI_PROBE_PRELUDE_dialogs ${veskari_platform_interface} "dialogs/TevDLG.h")
set(VESKARI_PROBE_PRELUDE_platform_core ${veskari_platform_interface} "platform/core/CommandLine.h"
  "platform/core/ControlState.h" "platform/core/Native.h" "platform/core/SystemSockets.h")
set(VESKARI_PROBE_PRELUDE_platform_fake ${veskari_platform_interface} "platform/core/Native.h"
  "platform/fake/Backend.h")

# veskari_boundary_probe(MODULE NAME refused|compiles|unlinked|linked CODE
# [SYMBOL]): CODE comes after the prelude; a CMake list cannot hold a
# semicolon, so CODE writes it @semicolon@. An unlinked probe must be refused
# for SYMBOL, which it calls.
function(veskari_boundary_probe module name expect code)
  set(semicolon ";")
  set(source ${VESKARI_PROBE_DIR}/${module}/${name}.cpp)
  set(text "// ${module} must have this ${expect}.\n")
  set(line 2)
  # An include stands alone: it is refused whatever came before it. One
  # named _again comes after the prelude, which has included that header
  # already: its guard skips it, and no line marker shows it.
  set(prelude ${VESKARI_PROBE_PRELUDE_${module}})
  if(expect STREQUAL "refused" AND code MATCHES "^#include" AND NOT name MATCHES "_again$")
    set(prelude "")
  endif()
  foreach(header IN LISTS prelude)
    string(APPEND text "#include \"${header}\"\n")
    math(EXPR line "${line} + 1")
  endforeach()
  string(APPEND text "${code}\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}" @ONLY)
  set(target boundary.${module}.${name})
  if(expect MATCHES "linked$")
    add_library(${target} STATIC EXCLUDE_FROM_ALL ${source})
  else()
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${source})
  endif()
  set_target_properties(${target} PROPERTIES
    INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${module},INCLUDE_DIRECTORIES>"
    COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${module},COMPILE_DEFINITIONS>"
    COMPILE_OPTIONS "$<TARGET_PROPERTY:${module},COMPILE_OPTIONS>")
  # A module under the allow-lists compiles (and links) its probe through them.
  get_target_property(rule ${module} VESKARI_ALLOW_LIST)
  set(built ${target})
  set(library "")
  if(expect MATCHES "linked$")
    veskari_allow_list(${target} ${rule})
    set(built ${target}.symbols)
    set(library $<TARGET_FILE_NAME:${target}>)
  elseif(rule)
    veskari_include_allow_list(${target} ${rule})
  endif()
  add_test(NAME ${target}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=${built} -DEXPECT=${expect}
            -DSOURCE=${source} -DLINE=${line} -DSYMBOL=${ARGN} -DLIBRARY=${library}
            -P ${PROJECT_SOURCE_DIR}/tests/boundary/RunProbe.cmake)
  set_tests_properties(${target} PROPERTIES LABELS boundary RESOURCE_LOCK build-tree TIMEOUT 120)
endfunction()

# veskari_boundary_rows(MODULES module... ROWS name code name code ...): each
# row refused in each module.
function(veskari_boundary_rows)
  cmake_parse_arguments(ARG "" "" "MODULES;ROWS" ${ARGN})
  foreach(module IN LISTS ARG_MODULES)
    set(rows ${ARG_ROWS})
    while(rows)
      list(POP_FRONT rows name code)
      veskari_boundary_probe(${module} ${name} refused "${code}")
    endwhile()
  endforeach()
endfunction()

# veskari_boundary_symbol_rows(MODULES module... ROWS name symbol code ...):
# each row's call refused by the symbol check in each module.
function(veskari_boundary_symbol_rows)
  cmake_parse_arguments(ARG "" "" "MODULES;ROWS" ${ARGN})
  foreach(module IN LISTS ARG_MODULES)
    set(rows ${ARG_ROWS})
    while(rows)
      list(POP_FRONT rows name symbol code)
      veskari_boundary_probe(${module} ${name} unlinked "${code}" ${symbol})
    endwhile()
  endforeach()
endfunction()

set(above_the_back_ends app tools dialogs platform_core platform_fake)
list(GET VESKARI_CXX_STDLIB_DIRS 0 VESKARI_CXX_STDLIB_DIR)
if(WIN32)
  set(this_back_end "platform/win32/Backend.h")
  set(back_ends platform_win32 platform_win32rt)
else()
  set(this_back_end "platform/qt/Backend.h")
  set(back_ends platform_qt platform_posix)
endif()

# Another module's headers: each module sees its own and those of what it links.
veskari_boundary_rows(MODULES platform_core platform_fake ROWS
  tools_header "#include \"tools/Home.h\""
  app_header "#include \"app/DnsCall.h\""
  dialogs_header "#include \"dialogs/TevDLG.h\""
  back_end_header "#include \"${this_back_end}\"")
veskari_boundary_rows(MODULES platform_core ROWS
  fake_header "#include \"platform/fake/Backend.h\"")
veskari_boundary_rows(MODULES app tools dialogs ROWS
  core_internal_header "#include \"platform/core/Native.h\""
  back_end_header "#include \"${this_back_end}\""
  fake_header "#include \"platform/fake/Backend.h\"")
veskari_boundary_rows(MODULES tools dialogs ROWS
  app_header "#include \"app/DnsCall.h\"")
veskari_boundary_rows(MODULES tools ROWS
  dialogs_header "#include \"dialogs/TevDLG.h\"")
veskari_boundary_rows(MODULES dialogs ROWS
  tools_header "#include \"tools/Home.h\"")
veskari_boundary_rows(MODULES ${back_ends} ROWS
  tools_header "#include \"tools/Home.h\""
  fake_header "#include \"platform/fake/Backend.h\"")

if(WIN32)
  # The Win32 API: its headers, and a type and calls a platform header would leak.
  veskari_boundary_rows(MODULES ${above_the_back_ends} ROWS
    windows_h "#include <windows.h>"
    winsock_h "#include <winsock.h>"
    winsock2_h "#include <winsock2.h>"
    winuser_h "#include <winuser.h>"
    wingdi_h "#include <wingdi.h>"
    commctrl_h "#include <commctrl.h>"
    window_handle "HWND Window = nullptr@semicolon@"
    create_window "bool Made() { return CreateWindowExW(0, L\"\", L\"\", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)@semicolon@ }"
    device_context "bool Drawn() { return GetDC(nullptr) != nullptr@semicolon@ }")
  # Headers a refused list missed: <windef.h> and <winbase.h> give HWND,
  # GetTickCount and LoadLibraryA.
  veskari_boundary_rows(MODULES ${above_the_back_ends} ROWS
    windef_winbase_h "#include <windef.h>\n#include <winbase.h>\nHWND Window = nullptr@semicolon@\nunsigned long Ticks() { return GetTickCount()@semicolon@ }\nbool Loaded() { return LoadLibraryA(\"user32.dll\") != nullptr@semicolon@ }")
  # A hand-declared call into a system library: it compiles, and links,
  # since the back end brings user32 to the program, but no platform header
  # declares it.
  veskari_boundary_symbol_rows(MODULES ${above_the_back_ends} ROWS
    message_box "_MessageBoxA@16" "extern \"C\" int __stdcall MessageBoxA(void*, const char*, const char*, unsigned)@semicolon@\nint Shown() { return MessageBoxA(nullptr, \"\", \"\", 0)@semicolon@ }")
  veskari_boundary_rows(MODULES platform_win32rt ROWS
    back_end_header "#include \"platform/win32/Backend.h\"")
else()
  # Qt, the window system and the C library's sockets.
  veskari_boundary_rows(MODULES ${above_the_back_ends} ROWS
    qt_string "#include <QString>"
    qt_object "#include <QtCore/QObject>"
    xlib_h "#include <X11/Xlib.h>"
    xcb_h "#include <xcb/xcb.h>"
    wayland_client_h "#include <wayland-client.h>"
    netdb_h "#include <netdb.h>"
    sys_socket_h "#include <sys/socket.h>"
    arpa_inet_h "#include <arpa/inet.h>"
    c_library_address_info "int Family(const ::addrinfo* Info) { return Info->ai_family@semicolon@ }"
    # Headers a refused list missed: xproto.h's own "xcb.h" finds the real one.
    xcb_xproto_h "#include <xcb/xproto.h>"
    unistd_h "#include <unistd.h>"
    dlfcn_h "#include <dlfcn.h>")
  # A hand-declared call into the window system's library, which the Qt back
  # end brings to the program's link.
  veskari_boundary_symbol_rows(MODULES ${above_the_back_ends} ROWS
    xcb_flush "xcb_flush" "extern \"C\" int xcb_flush(void*)@semicolon@\nint Flushed() { return xcb_flush(nullptr)@semicolon@ }")
  veskari_boundary_rows(MODULES platform_posix ROWS
    back_end_header "#include \"platform/qt/Backend.h\""
    qt_string "#include <QString>")
endif()

# The allow-list holds for a header reached by its path, for the project's
# headers as well as for the module's own: their includes are checked too.
veskari_boundary_rows(MODULES ${above_the_back_ends} ROWS
  source_by_path "#include \"${PROJECT_SOURCE_DIR}/platform/fake/Backend.h\""
  system_by_path "#include \"${VESKARI_SYSTEM_INCLUDE_DIR}/stdlib.h\""
  pthread_h_again "#include <pthread.h>"
  line_directive "#line 1 \"${VESKARI_CXX_STDLIB_DIR}/vector\"")
veskari_boundary_rows(MODULES app tools dialogs platform_core ROWS
  tree_by_path "#include \"${PROJECT_BINARY_DIR}/include/platform_fake/platform/fake/Backend.h\"")
veskari_boundary_rows(MODULES platform_fake ROWS
  tree_by_path "#include \"${PROJECT_BINARY_DIR}/include/tools/tools/Home.h\"")
# A header of an include tree the module has, which includes a system header
# (the probe's own tree): refused inside it, at its line.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/include/boundary_probe/boundary/Tunnel.h
  CONTENT "// Reached through an allowed include tree.\n#pragma once\n#include <cstdint>\n#include <unistd.h>\n")
foreach(module IN LISTS above_the_back_ends)
  veskari_boundary_probe(${module} tunnel refused "#include \"boundary/Tunnel.h\"")
  target_include_directories(boundary.${module}.tunnel PRIVATE ${PROJECT_BINARY_DIR}/include/boundary_probe)
endforeach()

# What each module may see compiles, so a probe set-up that refuses
# everything cannot pass: the C++ standard library, and calls into it and
# into the project's libraries.
foreach(module IN LISTS above_the_back_ends)
  veskari_boundary_probe(${module} standard_library compiles
    "#include <cstdio>\n#include <vector>\n#include <thread>\nint Size() { return static_cast<int>(std::vector<int>(1).size())@semicolon@ }")
  veskari_boundary_probe(${module} runtime_calls linked
    "#include <cstdio>\n#include <mutex>\n#include <string>\nstd::mutex Lock@semicolon@\nint Put(const std::string& Text) { std::lock_guard Held(Lock)@semicolon@ return std::puts(Text.c_str())@semicolon@ }\nstd::string Upper() { return AnsiUpperCase(\"a\")@semicolon@ }")
endforeach()
veskari_boundary_probe(app allowed compiles "#include \"tools/Home.h\"")
veskari_boundary_probe(tools allowed compiles "#include \"platform/WinSock.h\"")
veskari_boundary_probe(dialogs allowed compiles "#include \"platform/Dialogs.h\"")
veskari_boundary_probe(platform_core allowed compiles "#include \"platform/core/Native.h\"")
veskari_boundary_probe(platform_fake allowed compiles "#include \"platform/fake/Backend.h\"")
if(WIN32)
  veskari_boundary_probe(platform_win32 allowed compiles "#include \"platform/win32/Backend.h\"\n#include <windows.h>")
  veskari_boundary_probe(platform_win32rt allowed compiles "#include \"platform/win32rt/WideText.h\"\n#include <winsock.h>")
else()
  veskari_boundary_probe(platform_qt allowed compiles "#include \"platform/qt/Backend.h\"\n#include <QString>")
  veskari_boundary_probe(platform_posix allowed compiles "#include \"platform/core/SystemSockets.h\"\n#include <netdb.h>")
endif()
