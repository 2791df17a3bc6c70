# The Debian package (cpack -G DEB, or plain cpack) and the install under
# /usr/local (cmake --install): the program, its manual page, README (with
# the docs/ it links to) and LICENSE, the systemd user units and the bash
# completion, and for the package only Debian's copyright file, changelog
# and lintian overrides.

# Installed files that the build makes: the manual page with its version
# and, for the Debian package only, its changelog. Debian wants them
# compressed with gzip -9n (no name or time stamp, so the package is
# reproducible); man reads them either way.
find_program(TOMRIX_GZIP gzip REQUIRED)
set(manual_page ${CMAKE_CURRENT_BINARY_DIR}/man/tomrix.1)
add_custom_command(OUTPUT ${manual_page}.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/tomrix.1 -DOUTPUT=${manual_page}
    -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual_page.cmake
  COMMAND ${TOMRIX_GZIP} -9nkf ${manual_page}
  DEPENDS tomrix.1 cmake/manual_page.cmake
  VERBATIM)

set(CPACK_PACKAGE_CONTACT "The TOMRIX developers <tomrix-dev@example.org>")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian)
configure_file(packaging/debian/changelog.in ${debian_changelog} @ONLY)
add_custom_command(OUTPUT ${debian_changelog}.gz
  COMMAND ${TOMRIX_GZIP} -9nkf ${debian_changelog}
  DEPENDS ${debian_changelog}
  VERBATIM)
add_custom_target(tomrix_installed_documents ALL DEPENDS ${manual_page}.gz ${debian_changelog}.gz)

include(GNUInstallDirs)
install(TARGETS tomrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages and pictures the README links to, beside it as in the source.
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The systemd user units for the nightly tidy, where a user manager looks
# for a package's (lib/systemd/user, whatever the library directory), and
# bash's completion, where bash-completion looks for it. The service
# names the program under the prefix it is installed to, so it is made when
# installing: `cmake --install --prefix DIR` and the package (/usr) each get
# their own. Each prefix is made in a directory of its own, so that two
# installs at once cannot swap their files.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(tomrix_installed_program "${CMAKE_INSTALL_BINDIR}/tomrix")
else()
  set(tomrix_installed_program "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tomrix")
endif()
install(CODE "
  set(tomrix_program \"${tomrix_installed_program}\")
  string(MD5 tomrix_prefix_key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(tomrix_unit \"${CMAKE_CURRENT_BINARY_DIR}/systemd/\${tomrix_prefix_key}/tomrix@.service\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/packaging/systemd/tomrix@.service.in\" \"\${tomrix_unit}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\" TYPE FILE FILES
    \"\${tomrix_unit}\" \"${CMAKE_CURRENT_SOURCE_DIR}/packaging/systemd/tomrix@.timer\")
")
install(FILES packaging/bash-completion/tomrix
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
# Debian's own files, left out of a plain install; cpack installs both parts.
install(FILES packaging/debian/copyright ${debian_changelog}.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/lintian-overrides RENAME tomrix
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_CURRENT_BINARY_DIR};tomrix;ALL;/"
  "${CMAKE_CURRENT_BINARY_DIR};tomrix;debian;/")
set(CPACK_PACKAGE_NAME tomrix)
set(CPACK_PACKAGE_VENDOR "The TOMRIX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "review the partly received files of a PACSAT ground station")
set(CPACK_PACKAGE_DESCRIPTION [[
TOMRIX tidies up after NEXIL, the program that receives the files a PACSAT
satellite broadcasts. NEXIL keeps a hole list and partial data for every
file it has only partly received. Run in NEXIL's directory, TOMRIX deletes
the stale hole lists, then shows one page per partly received file: its
number, its entry in NEXIL's directory of the broadcast, its length and how
much of it has arrived. For each file the operator keeps waiting for it,
deletes it, or fakes it out with an empty file so that NEXIL stops asking
for it. A tally of the choices ends the run.
]])
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
# The completion it installs loads only with bash-completion's own
# functions (_init_completion).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# A native build's Depends come from dpkg-shlibdeps. A cross build's
# toolchain file names the package's architecture (TOMRIX_DEBIAN_ARCHITECTURE),
# and cpack derives its Depends from the program's symbol versions
# (scripts/debian_depends.sh): dpkg-shlibdeps would name the cross
# toolchain's packages, which the target cannot install.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${TOMRIX_DEBIAN_ARCHITECTURE}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_TOMRIX_OBJDUMP "${CMAKE_OBJDUMP}")
  set(CPACK_TOMRIX_PROGRAM ${CMAKE_CURRENT_BINARY_DIR}/tomrix)
  set(CPACK_TOMRIX_TARGET_LIBRARIES "${tomrix_target_libraries}")
  set(CPACK_TOMRIX_DEPENDS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/scripts/debian_depends.sh)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# Read by cpack: refuses a package from anything but a Release build, and
# sets a cross build's Depends.
set(CPACK_TOMRIX_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_TOMRIX_CROSSCOMPILING "${CMAKE_CROSSCOMPILING}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_checks.cmake)
include(CPack)
