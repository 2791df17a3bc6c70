# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE). The Debian
# package is made only from a Release build, stripped, and only where its
# Depends can be computed (CPack would leave them out): by dpkg-shlibdeps
# in a native build, from the program's symbol versions in a cross build
# whose toolchain file names the package's architecture.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_TOMRIX_BUILD_TYPE STREQUAL "Release")
    message(FATAL_ERROR "The Debian package is made from a Release build; this build folder's "
      "type is '${CPACK_TOMRIX_BUILD_TYPE}'. Configure one with -DCMAKE_BUILD_TYPE=Release.")
  endif()
  if(CPACK_TOMRIX_CROSSCOMPILING)
    if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE OR NOT CPACK_TOMRIX_OBJDUMP)
      message(FATAL_ERROR "A cross build's Debian package needs its architecture and the target's "
        "objdump: its toolchain file sets TOMRIX_DEBIAN_ARCHITECTURE, as "
        "cmake/aarch64-linux-gnu.cmake does, and names a compiler TRIPLET-g++ beside "
        "TRIPLET-objdump.")
    endif()
    execute_process(COMMAND ${CPACK_TOMRIX_DEPENDS_SCRIPT} ${CPACK_TOMRIX_OBJDUMP}
        ${CPACK_TOMRIX_PROGRAM} ${CPACK_TOMRIX_TARGET_LIBRARIES} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_DEPENDS OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_VARIABLE notes RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "The package's Depends could not be derived: ${notes}")
    endif()
    message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
    if(notes)
      message(STATUS "${notes}")
    endif()
  else()
    find_program(TOMRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT TOMRIX_DPKG_SHLIBDEPS)
      message(FATAL_ERROR "dpkg-shlibdeps, which computes the package's Depends, was not found: "
        "install dpkg-dev.")
    endif()
  endif()
endif()
