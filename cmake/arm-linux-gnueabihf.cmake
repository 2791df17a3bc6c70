# Cross build for 32-bit ARM Linux with hard float (armhf: a Raspberry Pi's
# 32-bit system) with Debian's cross compiler, g++-arm-linux-gnueabihf:
#   cmake -S . -B build/armhf --toolchain cmake/arm-linux-gnueabihf.cmake
# The compiler makes ARMv7 code, as Debian's armhf is: a Pi 2 or later.
# The ARMv6 of the Pi 1 and Pi Zero cannot run it, -march=armv6 or not.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(tomrix_cross_target arm-linux-gnueabihf)
set(tomrix_cross_qemu qemu-arm)
set(TOMRIX_DEBIAN_ARCHITECTURE armhf)  # the package's Architecture

# 64-bit file offsets and times, as Debian builds its own 32-bit packages:
# with 32-bit ones readdir fails (EOVERFLOW) on a directory whose entries
# carry 64-bit position cookies (ext4 gives them to 64-bit processes, and
# so to a program under qemu-user; NFS can too), the station looks empty,
# and file times after 2038 cannot be held.
# -Wno-psabi: g++ notes that the passing of some arguments changed in
# GCC 7.1, which matters only when linking with code built by GCC 6;
# everything here is built by the one compiler.
set(tomrix_large_files "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "${tomrix_large_files} -Wno-psabi")
set(CMAKE_C_FLAGS_INIT "${tomrix_large_files}")
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
