# Makes the wine prefix the Windows tests run in (cmake -P, with PREFIX,
# WINEBOOT and WINESERVER set). Making a fresh prefix now and then fails
# inside wine itself ("could not load kernel32.dll, status c0000135", seen
# once in a dozen CI runs and not again on the same machine): such a prefix
# is removed and made again, up to three times.
foreach(attempt RANGE 1 3)
  execute_process(COMMAND env WINEPREFIX=${PREFIX} WINEDEBUG=-all ${WINEBOOT} -i RESULT_VARIABLE booted)
  execute_process(COMMAND env WINEPREFIX=${PREFIX} WINEDEBUG=-all ${WINESERVER} -w)
  if(booted EQUAL 0 AND EXISTS ${PREFIX}/system.reg)
    return()
  endif()
  message(STATUS "Making the wine prefix failed (attempt ${attempt}: status ${booted}); making it again")
  execute_process(COMMAND env WINEPREFIX=${PREFIX} ${WINESERVER} -k ERROR_QUIET)
  file(REMOVE_RECURSE ${PREFIX})
endforeach()
message(FATAL_ERROR "The wine prefix ${PREFIX} could not be made")
