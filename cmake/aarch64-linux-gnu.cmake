# Cross build for 64-bit ARM Linux (arm64: a Raspberry Pi's 64-bit system,
# Pi 3 and later) with Debian's cross compiler, g++-aarch64-linux-gnu:
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(tomrix_cross_target aarch64-linux-gnu)
set(tomrix_cross_qemu qemu-aarch64)
set(TOMRIX_DEBIAN_ARCHITECTURE arm64)  # the package's Architecture
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
