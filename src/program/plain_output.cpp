// Plain output through the C library's streams.
#include "program/plain_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The error number of standard output's first failed write; 0 while none
// failed. Kept when it happens: later calls change errno.
int output_error = 0;

void note_output_failure() {
    if (output_error == 0 && std::ferror(stdout)) output_error = errno != 0 ? errno : EIO;
}

}  // namespace

void print_output(std::string_view text) {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    note_output_failure();
}

void print_error(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void print_error_lines(std::string_view lines) {
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        end = end == std::string_view::npos ? lines.size() : end + 1;
        print_error("tomrix: ");
        print_error(lines.substr(start, end - start));
        start = end;
    }
}

bool output_written() {
    errno = 0;
    std::fflush(stdout);
    note_output_failure();
    return output_error == 0;
}

bool output_failed() { return output_error != 0; }

std::string output_failure_reason() { return output_error == 0 ? "" : std::strerror(output_error); }
