// Starts the program that a pipe or screen test drives. By default that is
// the binary the test names; a run for another platform names its own build
// in TOMRIX_TEST_PROGRAM and what starts it in TOMRIX_TEST_LAUNCHER (an
// emulator such as "qemu-aarch64 -L /usr/aarch64-linux-gnu", or "wine"),
// and that program then stands in for the tomrix binary.
#pragma once

#include <string>
#include <vector>

// Which platform's program the tests drive: TOMRIX_TEST_PLATFORM, "linux"
// when unset; "windows" in the tests built for Windows. Rows where the
// platforms honestly differ ask this (test_platform_*.cpp defines it).
std::string platform_under_test();

// `text` as a line of the program's plain output (a review whose output is
// no terminal): ending in "\n", or in "\r\n" from the Windows build.
std::string plain_line(const std::string& text);

// The command line that starts `binary` (and `arguments`), with the
// substitution above.
std::vector<std::string> program_command(const std::string& binary,
                                         const std::vector<std::string>& arguments = {});

// In a child process: replaces it with program_command(binary, arguments),
// with `environment` as its environment (this process's own when null).
// Exits with status 127 when that fails.
[[noreturn]] void exec_program_under_test(const std::string& binary,
                                          const std::vector<std::string>& arguments = {},
                                          const std::vector<std::string>* environment = nullptr);

// Wine ends a run in two ways of its own that say nothing of the program:
// under load its loader now and then exits with status 1 before the
// program has started (having written nothing), and its server ends a
// program with SIGKILL, most often after it has written all it had to.
// Driving the Windows build, a run that ends so is noted on the test's
// standard error in a line starting with wine_own_end_mark (for the
// pipe runner, once its own runs again below are spent); a test that
// failed with such a line is run once more by scripts/test_windows.sh
// (through scripts/wine_reruns.py). Neither TOMRIX nor the suites wine
// drives send SIGKILL. `wait_status` is as wait() gives it; `wrote_nothing`
// says that nothing at all came on the program's output and its errors.
inline constexpr const char* wine_own_end_mark = "wine ended the run itself: ";
void note_wine_own_end(int wait_status, bool wrote_nothing);

// Whether a Windows run ended as wine's loader fails a start: status 1 with
// nothing written. The pipe runner then makes the same run again at once
// when the station is as it was (the program never ran), and notes that
// with note_wine_start_made_again, in a line without the mark above.
bool is_wine_start_failure(int wait_status, bool wrote_nothing);
void note_wine_start_made_again();
