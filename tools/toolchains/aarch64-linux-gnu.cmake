# Cross-compiling for ARM64 Linux on Debian multiarch (dpkg --add-architecture arm64;
# g++-aarch64-linux-gnu and the :arm64 -dev packages); programs and tests run
# under qemu-user. The converters come from a native build (TINDARA_HOST_TOOLS).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The programs run on the :arm64 multiarch libraries, and so must their loader:
# "-L /" takes /lib/ld-linux-aarch64.so.1 of libc6:arm64. The cross
# toolchain's own loader (/usr/aarch64-linux-gnu, libc6-arm64-cross) is of
# another glibc build than the libc.so.6 it would then load, and their private
# shared record differs (_rtld_global: 4512 bytes in 2.36-8cross1, 4520 in
# 2.36-9+deb12u15): pthread_create and fork then walk a list that loops on
# itself, for ever.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
