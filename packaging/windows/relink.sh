#!/bin/sh
# Links veskari.exe again from the program's own object code beside this
# script (the static libraries of veskari-VERSION-win32-relink.zip) and a
# libidn2.a of your choice, built static for 32-bit Windows with MinGW-w64
# (i686-w64-mingw32, posix threads) together with the libunistring parts it
# needs, as libidn2's own build makes it with --disable-shared.
#
# usage: ./relink.sh LIBIDN2_A [OUTPUT_EXE]
# Environment: CXX, the MinGW-w64 C++ compiler (default i686-w64-mingw32-g++-posix).
set -eu
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 LIBIDN2_A [OUTPUT_EXE]" >&2; exit 2; }
here=$(dirname -- "$0")
"${CXX:-i686-w64-mingw32-g++-posix}" -mwindows -static -s -Wl,--gc-sections -Wl,--no-insert-timestamp \
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0 \
  -Wl,--major-os-version,6,--minor-os-version,0 \
  -Wl,--major-image-version,0,--minor-image-version,0 \
  -Wl,--wrap=_ZSt20__throw_system_errori -Wl,--undefined=___wrap__ZSt20__throw_system_errori \
  -Wl,--whole-archive "$here/libveskari.a" -Wl,--no-whole-archive \
  "$here/libapp.a" "$here/libtools.a" "$here/libdialogs.a" \
  -Wl,--start-group "$here/libplatform_core.a" "$here/libplatform_win32.a" \
  "$here/libplatform_win32rt.a" -Wl,--end-group \
  "$1" -lwsock32 -luser32 -lgdi32 -lkernel32 -lwinspool -lshell32 -lole32 \
  -loleaut32 -luuid -lcomdlg32 -ladvapi32 \
  -o "${2:-veskari.exe}"
