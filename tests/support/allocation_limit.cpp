// Linked into a test build of the program in place of the C++ library's
// operator new, which then fails with std::bad_alloc as it does once memory
// runs out: every request of TOMRIX_TEST_ALLOCATION_LIMIT bytes or more;
// the request numbered TOMRIX_TEST_ALLOCATION_FAILS_FROM (counted from 1,
// those made before main included) and every one after it, so that a test
// can make memory run out at each allocation of a run in turn; and every
// request at all once the program has had SIGUSR1 (so that a test can let
// it run out at a moment it chooses). Otherwise nothing fails.
// Delete is replaced with it, so that a sanitizer sees each block freed as
// it was allocated.
#include <signal.h>

#include <cstdlib>
#include <new>

namespace {

volatile sig_atomic_t every_request_fails = 0;

void on_user_signal(int) { every_request_fails = 1; }

std::size_t environment_number(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : 0;
}

std::size_t read_allocation_limit() {
    struct sigaction action {};
    action.sa_handler = on_user_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    return environment_number("TOMRIX_TEST_ALLOCATION_LIMIT");
}

// Read before main, so that the signal is caught from the start. The
// requests made before these are read are counted too: the count starts
// at zero before any constructor runs.
const std::size_t allocation_limit = read_allocation_limit();
std::size_t requests_made = 0;
std::size_t failing_request = 0;  // 0: none

bool request_fails(std::size_t size) {
    if (failing_request == 0 && requests_made == 0)
        failing_request = environment_number("TOMRIX_TEST_ALLOCATION_FAILS_FROM");
    ++requests_made;
    if (failing_request > 0 && requests_made >= failing_request) return true;
    return every_request_fails || (allocation_limit > 0 && size >= allocation_limit);
}

}  // namespace

void* operator new(std::size_t size) {
    if (request_fails(size)) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
