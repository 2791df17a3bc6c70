// Plain output held in memory.
#include "support/memory_output.h"

void memory_output::print(std::string_view text) {
    if (text.empty()) return;  // no byte to write: nothing to fail
    ++writes_;
    if (failing_from_ == 0 || writes_ < failing_from_) {
        output_ += text;
    } else if (!failed_) {
        failed_ = true;
        failure_reason_ = failing_reason_;
    }
}

void memory_output::print_error(std::string_view text) { errors_ += text; }

void memory_output::fail_output_from(int nth, const std::string& reason) {
    failing_from_ = nth;
    failing_reason_ = reason;
}
