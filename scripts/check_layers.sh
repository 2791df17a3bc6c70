#!/usr/bin/env bash
# Checks that the include lines keep the layers one way (the build's
# libraries keep the same rule for the links): src/ holds only the three
# layers' folders; a core file includes only the C++ standard library's
# headers and core/ headers (no header of the system, the platform or the
# program), and none of the standard library's that reads the process's
# state or does I/O (the locale, the clock, the environment, errno,
# random devices, streams, files, threads), nor calls what does; a
# platform file no program/ header; and every include of the project's
# own names its folder.
# Usage: check_layers.sh [SRC]   (default: the src/ beside this script)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
failed=0
complain() {  # what is wrong, then the offending lines (file:line:text)
  local what=$1 lines=$2
  [ -z "$lines" ] && return 0
  echo "$what:" >&2
  echo "$lines" >&2
  failed=1
}

folders=$(find "$src" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
[ "$folders" = "core platform program " ] ||
  complain "src/ holds more or less than core, platform and program" "$folders"

includes() {  # the include lines of the files under one folder of src/
  find "$src/$1" -type f -exec grep -HnE '^\s*#\s*include' {} + || true
}
# The standard library's headers are named without a suffix or a folder;
# the system's (<unistd.h>, <sys/stat.h>, <windows.h>) are not.
complain "src/core includes what is not the standard library's or the core's" \
  "$(includes core | grep -vE '#\s*include\s*(<[a-z_0-9]+>|"core/[a-z_0-9]+\.h")' || true)"
# What the core may not include or call: whatever gives a different answer
# for the same inputs from one process or moment to the next. <chrono>'s
# calendar is pure and allowed; its clocks and time zones are not.
process_state_headers='cwchar|clocale|locale|codecvt|ctime|cstdlib|cstdio|cerrno|csignal|cctype|cwctype|random|'\
'iostream|istream|ostream|sstream|fstream|iomanip|ios|streambuf|filesystem|thread|future|mutex|condition_variable'
complain "src/core includes a header that reads the process's state or does I/O" \
  "$(includes core | grep -E "#\s*include\s*<($process_state_headers)>" || true)"
process_state_calls='(std::|::)?(time|getenv|secure_getenv|setlocale|localeconv|nl_langinfo|rand|srand|clock|'\
'localtime|localtime_r|gmtime|gmtime_r|mktime|strftime|strerror|strcoll|strxfrm|mblen|mbtowc|mbrtowc|mbrlen|'\
'mbstowcs|mbsrtowcs|wctomb|wcrtomb|wcstombs|wcsrtombs)\s*\('
process_state_names='std::locale|errno|[a-z_]+_clock|random_device|current_zone|locate_zone|get_tzdb'
complain "src/core reads the process's state (the locale, the clock, the environment, errno)" \
  "$(find "$src/core" -type f -exec grep -HnE '.' {} + | sed -E ':a; s#^([^:]*:[0-9]+:.*)//.*$#\1#; ta' |
      grep -E "^[^:]+:[0-9]+:(.*[^A-Za-z0-9_.>])?($process_state_calls|($process_state_names)([^A-Za-z0-9_]|$))" || true)"
complain "src/platform includes the program's headers" \
  "$(includes platform | grep -E '#\s*include\s*"program/' || true)"
complain "an include of the project's own does not name its layer's folder" \
  "$(for layer in core platform program; do includes $layer; done |
      grep -E '#\s*include\s*"' | grep -vE '"(core|platform|program)/[a-z_0-9]+\.h"' || true)"
exit $failed
