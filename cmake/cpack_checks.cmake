# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE). The Debian
# package is made only from a native Release build, stripped, and only where
# dpkg-shlibdeps can compute its Depends (CPack would leave them out).
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_TOMRIX_BUILD_TYPE STREQUAL "Release")
    message(FATAL_ERROR "The Debian package is made from a Release build; this build folder's "
      "type is '${CPACK_TOMRIX_BUILD_TYPE}'. Configure one with -DCMAKE_BUILD_TYPE=Release.")
  endif()
  if(CPACK_TOMRIX_CROSSCOMPILING)
    message(FATAL_ERROR "The Debian package is made by a native build: a cross build's would "
      "carry the build machine's architecture, and dpkg-shlibdeps cannot find the target's "
      "libraries to compute its Depends.")
  endif()
  find_program(TOMRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT TOMRIX_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps, which computes the package's Depends, was not found: "
      "install dpkg-dev.")
  endif()
endif()
