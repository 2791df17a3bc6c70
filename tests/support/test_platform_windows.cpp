// Station entries and the environment on Windows.
#include "support/test_platform.h"

#include <windows.h>

#include <cstdlib>

#include "support/program_under_test.h"

std::string platform_under_test() { return "windows"; }

namespace {

std::wstring wide(const std::string& name) { return {name.begin(), name.end()}; }

bool has_attribute(const std::string& name, DWORD attribute) {
    DWORD attributes = GetFileAttributesW(wide(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

// Checked afterwards: wine's file system may drop an attribute, and its
// CreateSymbolicLinkW says it succeeded without making a link.
bool add_attribute(const std::string& name, DWORD attribute) {
    DWORD attributes = GetFileAttributesW(wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    SetFileAttributesW(wide(name).c_str(), attributes | attribute);
    return has_attribute(name, attribute);
}

}  // namespace

bool make_directory(const std::string& name) { return CreateDirectoryW(wide(name).c_str(), nullptr); }

bool make_symbolic_link(const std::string& target, const std::string& name) {
    CreateSymbolicLinkW(wide(name).c_str(), wide(target).c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    return has_attribute(name, FILE_ATTRIBUTE_REPARSE_POINT);
}

bool make_fifo(const std::string&) { return false; }

bool make_hidden(const std::string& name) { return add_attribute(name, FILE_ATTRIBUTE_HIDDEN); }

bool make_system(const std::string& name) { return add_attribute(name, FILE_ATTRIBUTE_SYSTEM); }

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    _putenv_s(name.c_str(), value ? value->c_str() : "");
}

// Windows has no such user to become here, and a run under wine is the
// superuser's own.
std::optional<std::string> run_unprivileged(const std::string&, const std::function<std::string()>&) {
    return std::nullopt;
}

std::optional<long> ended_process_id() { return std::nullopt; }
