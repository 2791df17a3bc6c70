# Cross-compiles for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64), and runs what it builds under wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix-threads compilers: GoogleTest needs std::mutex and std::thread,
# which the win32-threads ones lack.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tomrix_mingw_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tomrix_mingw_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tomrix_mingw_target}-g++-posix)
set(CMAKE_RC_COMPILER ${tomrix_mingw_target}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${tomrix_mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and winpthreads linked in: tomrix.exe needs no DLL beyond
# the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(TOMRIX_WINE wine)
if(TOMRIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOMRIX_WINE})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)  # reported missing with its package
endif()
set(TOMRIX_EMULATOR_PACKAGE wine)
