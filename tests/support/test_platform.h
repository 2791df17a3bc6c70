// What the tests make in a platform's own way: station entries other than
// plain files, and the environment. Each entry maker says false where the
// platform has no such entry (a test then leaves its row out and says so).
#pragma once

#include <optional>
#include <string>

bool make_directory(const std::string& name);
bool make_symbolic_link(const std::string& target, const std::string& name);
bool make_fifo(const std::string& name);
// The MS-DOS attributes, on a file that exists: Windows only.
bool make_hidden(const std::string& name);
bool make_system(const std::string& name);

// Sets an environment variable, or removes it when `value` is none.
void set_environment(const std::string& name, const std::optional<std::string>& value);
