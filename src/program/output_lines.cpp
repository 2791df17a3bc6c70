// The program's plain text: its name before each line it says.
#include "program/output_lines.h"

#include <string>

#include "core/exit_status.h"

void print_error_lines(plain_output& output, std::string_view lines) {
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        end = end == std::string_view::npos ? lines.size() : end + 1;
        output.print_error("tomrix: ");
        output.print_error(lines.substr(start, end - start));
        start = end;
    }
}

int status_after_output(int status, plain_output& output) {
    if (output.written()) return status;
    output.print_error("tomrix: write error: " + output.failure_reason() + "\n");
    return status_failure;
}
