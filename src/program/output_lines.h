// The program's plain text over the context's plain output: lines said
// under the program's name, and what output that could not be written
// makes of a mode's status.
#pragma once

#include <string_view>

#include "platform/plain_output.h"

// Each line of `lines` (each ending in "\n") on standard error after
// "tomrix: ", so that a cron mail or a journal names who said it.
void print_error_lines(plain_output& output, std::string_view lines);

// The status of a mode that wrote on standard output, once what it holds
// is written out: `status`, or status_failure when anything written there
// failed, said on standard error as "tomrix: write error: REASON".
int status_after_output(int status, plain_output& output);
