// The exit statuses of every mode, as the README lists them for scripts.
#pragma once

inline constexpr int status_success = 0;
// Something could not be done or said: a file not acted on in full, a
// station that cannot be listed, output that could not be written.
inline constexpr int status_failure = 1;
inline constexpr int status_usage_error = 2;  // the command line is wrong
inline constexpr int status_too_small = 3;    // the terminal is too small for the page
// The standard descriptors cannot be held: nothing is safe to run on.
inline constexpr int status_cannot_run = 126;
