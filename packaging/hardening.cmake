# Cache preload (cmake -C) for the builds that are packaged: the hardening a
# Debian package gets from dpkg-buildflags. Forced, so that a build folder made
# before gets them too.
set(TINDARA_HARDENING "-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection")
set(CMAKE_C_FLAGS "${TINDARA_HARDENING}" CACHE STRING "Flags of the packaged build" FORCE)
set(CMAKE_CXX_FLAGS "${TINDARA_HARDENING}" CACHE STRING "Flags of the packaged build" FORCE)
set(CMAKE_EXE_LINKER_FLAGS "-Wl,-z,relro -Wl,-z,now" CACHE STRING "Flags of the packaged build" FORCE)
