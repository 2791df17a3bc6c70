# Looks for what the tests need without failing. Afterwards
# tomrix_tests_missing lists what was not found, each with the Debian
# package that provides it; GTest::gtest and PkgConfig::VTERM exist when found.
set(tomrix_tests_missing)

# For Windows, the unit tests only: GoogleTest built from the source that
# Debian ships, run under wine.
if(WIN32)
  set(TOMRIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built for Windows")
  if(NOT EXISTS ${TOMRIX_GOOGLETEST_SOURCE}/CMakeLists.txt)
    list(APPEND tomrix_tests_missing "GoogleTest's source (googletest)")
  endif()
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND tomrix_tests_missing "wine (wine)")
  endif()
  return()
endif()

find_package(GTest QUIET)
if(NOT GTest_FOUND)
  list(APPEND tomrix_tests_missing "GoogleTest (libgtest-dev)")
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
else()
  list(APPEND tomrix_tests_missing "pkg-config (pkg-config)")
endif()
if(NOT VTERM_FOUND)
  list(APPEND tomrix_tests_missing "libvterm (libvterm-dev)")
endif()

# Programs the tests run, each with its Debian package.
foreach(program_and_package IN ITEMS groff:groff-base lintian:lintian dpkg-shlibdeps:dpkg-dev man:man-db)
  string(REPLACE ":" ";" program_and_package ${program_and_package})
  list(GET program_and_package 0 program)
  list(GET program_and_package 1 package)
  find_program(TOMRIX_PROGRAM_${program} ${program})
  if(NOT TOMRIX_PROGRAM_${program})
    list(APPEND tomrix_tests_missing "${program} (${package})")
  endif()
endforeach()
