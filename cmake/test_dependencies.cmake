# Looks for what the tests need without failing. Afterwards
# tomrix_tests_missing lists what was not found, each with the Debian
# package that provides it; GTest::gtest (unless built from source) and
# PkgConfig::VTERM (unless only the unit tests are built) exist when found.
set(tomrix_tests_missing)

# GoogleTest is either installed or built from TOMRIX_GOOGLETEST_SOURCE
# (tests/CMakeLists.txt adds it).
if(TOMRIX_GOOGLETEST_SOURCE)
  if(NOT EXISTS ${TOMRIX_GOOGLETEST_SOURCE}/CMakeLists.txt)
    list(APPEND tomrix_tests_missing "GoogleTest's source in ${TOMRIX_GOOGLETEST_SOURCE} (googletest)")
  endif()
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND tomrix_tests_missing "GoogleTest (libgtest-dev)")
  endif()
endif()

# A cross build's tests run under the emulator its toolchain file names.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    find_program(TOMRIX_EMULATOR ${emulator})
    if(NOT TOMRIX_EMULATOR AND TOMRIX_EMULATOR_PACKAGE)
      list(APPEND tomrix_tests_missing "${emulator} (${TOMRIX_EMULATOR_PACKAGE})")
    elseif(NOT TOMRIX_EMULATOR)
      list(APPEND tomrix_tests_missing "${emulator}")
    endif()
  else()
    list(APPEND tomrix_tests_missing "an emulator to run the target's tests (CMAKE_CROSSCOMPILING_EMULATOR)")
  endif()
endif()

# The rest is for the tests that drive the program and check the package.
if(TOMRIX_UNIT_TESTS_ONLY)
  return()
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
foreach(program_and_package IN ITEMS groff:groff-base lintian:lintian dpkg-shlibdeps:dpkg-dev man:man-db
    python3:python3 systemd-analyze:systemd)
  string(REPLACE ":" ";" program_and_package ${program_and_package})
  list(GET program_and_package 0 program)
  list(GET program_and_package 1 package)
  find_program(TOMRIX_PROGRAM_${program} ${program})
  if(NOT TOMRIX_PROGRAM_${program})
    list(APPEND tomrix_tests_missing "${program} (${package})")
  endif()
endforeach()

# bash's completion is tested under bash-completion, which loads it.
if(NOT EXISTS /usr/share/bash-completion/bash_completion)
  list(APPEND tomrix_tests_missing "bash-completion (bash-completion)")
endif()
