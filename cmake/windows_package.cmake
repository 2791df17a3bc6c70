# The Windows zip (cpack -G ZIP, or plain cpack): tomrix.exe, stripped, with
# the README (with the docs/ it links to) and the LICENSE beside it in one
# folder.
install(TARGETS tomrix RUNTIME DESTINATION .)
install(FILES LICENSE README.md DESTINATION .)
install(DIRECTORY docs DESTINATION .)  # what the README links to

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tomrix)
set(CPACK_PACKAGE_VENDOR "The TOMRIX developers")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
