# Cache preload (cmake -C) for the builds that are packaged: what a Debian
# package gets from dpkg-buildflags, added to a packager's own CFLAGS,
# CXXFLAGS, CPPFLAGS and LDFLAGS (theirs win where they say otherwise: their
# -O level, their _FORTIFY_SOURCE). At -O2, as Debian builds, rather than
# CMake's -O3 for Release. Forced, so that a build folder made before gets
# them too, and made afresh from the environment each time, so that they do
# not pile up. CMakeLists.txt adds -fcf-protection where the compiler has it
# (TINDARA_HARDENED), and the install strips the .comment section.
set(packager_c "$ENV{CPPFLAGS} $ENV{CFLAGS}")
set(packager_cxx "$ENV{CPPFLAGS} $ENV{CXXFLAGS}")
set(hardening "-fstack-protector-strong -fstack-clash-protection")
foreach(lang c cxx)
  set(flags "${packager_${lang}}")
  if(NOT flags MATCHES "(^| )-O")
    string(APPEND flags " -O2")
  endif()
  if(NOT flags MATCHES "_FORTIFY_SOURCE" AND NOT flags MATCHES "(^| )-O0( |$)")
    string(APPEND flags " -D_FORTIFY_SOURCE=2")
  endif()
  string(APPEND flags " ${hardening}")
  string(REGEX REPLACE "  +" " " flags "${flags}")
  string(STRIP "${flags}" flags_${lang})
endforeach()
set(CMAKE_C_FLAGS "${flags_c}" CACHE STRING "Flags of the packaged build" FORCE)
set(CMAKE_CXX_FLAGS "${flags_cxx}" CACHE STRING "Flags of the packaged build" FORCE)
# The build type adds only NDEBUG: the level is the one above.
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Release flags of the packaged build" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Release flags of the packaged build" FORCE)
string(STRIP "$ENV{LDFLAGS} -Wl,-z,relro -Wl,-z,now" linker_flags)
set(CMAKE_EXE_LINKER_FLAGS "${linker_flags}" CACHE STRING "Flags of the packaged build" FORCE)
set(TINDARA_HARDENED ON CACHE BOOL "A packaged build (packaging/hardening.cmake)" FORCE)
