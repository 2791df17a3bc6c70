// Linked into a test build of the program in place of the C++ library's
// operator new, which then fails with std::bad_alloc as it does once memory
// runs out: every request of TOMRIX_TEST_ALLOCATION_LIMIT bytes or more, and
// every request at all once the program has had SIGUSR1 (so that a test
// can let it run out at a moment it chooses). Otherwise nothing fails.
// Delete is replaced with it, so that a sanitizer sees each block freed as
// it was allocated.
#include <signal.h>

#include <cstdlib>
#include <new>

namespace {

volatile sig_atomic_t every_request_fails = 0;

void on_user_signal(int) { every_request_fails = 1; }

std::size_t read_allocation_limit() {
    struct sigaction action {};
    action.sa_handler = on_user_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    const char* value = std::getenv("TOMRIX_TEST_ALLOCATION_LIMIT");
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : 0;
}

// Read before main, so that the signal is caught from the start.
const std::size_t allocation_limit = read_allocation_limit();

}  // namespace

void* operator new(std::size_t size) {
    if (every_request_fails || (allocation_limit > 0 && size >= allocation_limit)) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
