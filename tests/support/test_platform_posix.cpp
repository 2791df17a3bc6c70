// Station entries and the environment on POSIX systems.
#include "support/test_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/program_under_test.h"

// Another platform's program driven from here names its platform.
std::string platform_under_test() {
    const char* platform = std::getenv("TOMRIX_TEST_PLATFORM");
    return platform != nullptr && *platform != '\0' ? platform : "linux";
}

bool make_directory(const std::string& name) { return mkdir(name.c_str(), 0755) == 0; }

// The target is stored as written and need not exist, so a dangling link can be made; a relative
// one is resolved from the link's own directory.
bool make_symbolic_link(const std::string& target, const std::string& name) {
    return symlink(target.c_str(), name.c_str()) == 0;
}

bool make_fifo(const std::string& name) { return mkfifo(name.c_str(), 0644) == 0; }

// Hidden is a naming rule here (a leading period), not an attribute.
bool make_hidden(const std::string&) { return false; }
bool make_system(const std::string&) { return false; }

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}
