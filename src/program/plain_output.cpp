// Plain output through the C library's streams.
#include "program/plain_output.h"

#include <cstdio>

void print_output(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void print_error(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

bool output_written() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }
