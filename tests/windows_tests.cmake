# The Windows build's tests run in a wine prefix inside the build folder
# (GoogleTest is built from its source, as for every cross build). The
# prefix is made once, before the first test binary is run: a fresh
# prefix's first runs can fail when several start at once.

find_program(TOMRIX_WINEBOOT wineboot REQUIRED)
find_program(TOMRIX_WINESERVER wineserver REQUIRED)
set(TOMRIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The wine prefix the Windows tests run in")
set(tomrix_wine_environment WINEPREFIX=${TOMRIX_WINEPREFIX} WINEDEBUG=-all)
add_custom_command(OUTPUT ${TOMRIX_WINEPREFIX}/system.reg
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${TOMRIX_WINEPREFIX} -DWINEBOOT=${TOMRIX_WINEBOOT}
    -DWINESERVER=${TOMRIX_WINESERVER} -P ${PROJECT_SOURCE_DIR}/cmake/make_wine_prefix.cmake
  COMMENT "Making the wine prefix for the tests"
  VERBATIM)
add_custom_target(tomrix_wine_prefix ALL DEPENDS ${TOMRIX_WINEPREFIX}/system.reg)

# Every test binary, and the listing of its tests, runs in that prefix,
# through the runner that starts it again when wine's loader failed it.
set(CMAKE_CROSSCOMPILING_EMULATOR env ${tomrix_wine_environment}
  bash ${PROJECT_SOURCE_DIR}/scripts/wine_run.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
math(EXPR tomrix_discovery_timeout "60 * ${tomrix_time_scale}")
set(tomrix_unit_test_discovery DISCOVERY_TIMEOUT ${tomrix_discovery_timeout})
