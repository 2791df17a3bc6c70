// Deadlines stretched by TOMRIX_TEST_TIME_SCALE.
#include "support/test_deadlines.h"

#include <cstdlib>
#include <string>

int test_time_scale() {
    static const int scale = [] {
        // As tests/CMakeLists.txt reads it: one to four digits, no leading 0.
        const char* text = std::getenv("TOMRIX_TEST_TIME_SCALE");
        std::string digits = text != nullptr ? text : "";
        bool whole = !digits.empty() && digits.size() <= 4 && digits[0] != '0' &&
                     digits.find_first_not_of("0123456789") == std::string::npos;
        return whole ? std::stoi(digits) : 1;
    }();
    return scale;
}

int scaled_deadline_ms(int ms) { return ms * test_time_scale(); }

int default_deadline_ms() { return scaled_deadline_ms(10000); }
