# What both ARM toolchain files share (they set tomrix_cross_target, the
# GNU triplet of Debian's cross compiler, and tomrix_cross_qemu, then
# include this):
#
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake
#   cmake -S . -B build/armhf --toolchain cmake/arm-linux-gnueabihf.cmake
#
# The target's C library lives in /usr/TRIPLET. Debian's cross compiler
# finds its headers and libraries there by itself (its sysroot is "/"), so
# no CMAKE_SYSROOT: that directory only roots CMake's own searches, which
# keeps the build machine's libraries (its GoogleTest) out. CMake finds the
# target's own binutils (TRIPLET-strip, TRIPLET-objdump) from the
# compiler's name: the package is stripped, and its Depends read, with them.
set(CMAKE_SYSTEM_NAME Linux)

set(tomrix_target_libraries /usr/${tomrix_cross_target})
set(CMAKE_CXX_COMPILER ${tomrix_cross_target}-g++)
set(CMAKE_C_COMPILER ${tomrix_cross_target}-gcc)  # GoogleTest's project enables C too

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
# (scripts/test_arm.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${tomrix_cross_qemu} -L ${tomrix_target_libraries})
set(TOMRIX_EMULATOR_PACKAGE qemu-user)
