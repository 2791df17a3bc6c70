# Cross build for 64-bit ARM Linux (arm64, a Raspberry Pi's 64-bit system)
# with Debian's cross compiler, g++-aarch64-linux-gnu:
#
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake
#
# The target's C library lives in /usr/aarch64-linux-gnu. Debian's cross
# compiler finds its headers and libraries there by itself (its sysroot is
# "/"), so no CMAKE_SYSROOT: that directory only roots CMake's own searches,
# which keeps the build machine's libraries (its GoogleTest) out.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(tomrix_target_libraries /usr/aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)  # GoogleTest's project enables C too

set(CMAKE_FIND_ROOT_PATH ${tomrix_target_libraries})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build machine runs the target's programs under qemu-user (package
# qemu-user), started explicitly: nothing relies on a binfmt registration.
# -L makes qemu load the target's dynamic loader and libraries from the
# cross toolchain. ctest and GoogleTest's test discovery prefix every test
# program with this, and the build folder's program_launcher holds it for
# the tests that drive the program from the build machine
# (scripts/test_arm64.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${tomrix_target_libraries})
set(TOMRIX_EMULATOR_PACKAGE qemu-user)
