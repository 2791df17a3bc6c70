// Plain output through the C library's streams, the same on every platform.
#include "platform/plain_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

class standard_streams final : public plain_output {
  public:
    void print(std::string_view text) override {
        errno = 0;
        std::fwrite(text.data(), 1, text.size(), stdout);
        note_output_failure();
    }

    void print_error(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }

    bool written() override {
        errno = 0;
        std::fflush(stdout);
        note_output_failure();
        return output_error_ == 0;
    }

    bool failed() const override { return output_error_ != 0; }

    std::string failure_reason() const override {
        return output_error_ == 0 ? "" : std::strerror(output_error_);
    }

  private:
    // The error number of standard output's first failed write; 0 while
    // none failed. Kept when it happens: later calls change errno.
    int output_error_ = 0;

    void note_output_failure() {
        if (output_error_ == 0 && std::ferror(stdout)) output_error_ = errno != 0 ? errno : EIO;
    }
};

}  // namespace

plain_output& platform_output() {
    static standard_streams streams;
    return streams;
}
