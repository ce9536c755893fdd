# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX threads
# model: g++-mingw-w64-x86-64-posix); programs and tests run under wine. The
# converters come from a native build (TINDARA_HOST_TOOLS), and SDL2, which
# Debian does not ship for MinGW, from tools/windows/build_sdl2.sh
# (-DSDL2_DIR=<its folder>/sdl2/lib/cmake/SDL2); tools/dev.sh windows does both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No MinGW DLL beside the programs: libgcc, libstdc++ and winpthread go in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Debian's wine64 runs the programs and tests; the wrapper script only adds
# a warning about the missing 32-bit half.
find_program(TINDARA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TINDARA_WINE64 NAMES wine64 wine)
if(TINDARA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TINDARA_WINE64})
endif()
