// Plain output held in memory, for the in-process tests: what each stream
// was given, and a standard output that fails on demand as a full disk or
// a closed pipe does.
#pragma once

#include <string>
#include <string_view>

#include "platform/plain_output.h"

class memory_output final : public plain_output {
  public:
    // A write to standard output that fails is not kept; the reason said
    // is the first failure's. A write to standard error never fails, and
    // an empty one to standard output is no write.
    void print(std::string_view text) override;
    void print_error(std::string_view text) override;
    bool written() override { return !failed(); }
    bool failed() const override { return failed_; }
    std::string failure_reason() const override { return failure_reason_; }

    // What standard output and standard error took, in order.
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

    // From standard output's `nth` write on (1: the first) every write
    // fails with `reason`, in the C library's words ("No space left on
    // device").
    void fail_output_from(int nth, const std::string& reason);

  private:
    std::string output_;
    std::string errors_;
    int writes_ = 0;        // to standard output
    int failing_from_ = 0;  // 0: none fails
    std::string failing_reason_;
    bool failed_ = false;
    std::string failure_reason_;  // the first failure's
};
