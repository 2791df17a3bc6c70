// What the tests make in a platform's own way: station entries other than
// plain files, and the environment. Each entry maker says false where the
// platform has no such entry (a test then leaves its row out and says so).
#pragma once

#include <functional>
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

// Runs `body` in a child process that enters `dir` with this process's
// rights, then becomes the unprivileged user nobody (user and group 65534,
// no other groups), as an operator's account is: the superuser reads every
// directory. Returns what `body` returned; none where that cannot be done
// (Windows, or not the superuser).
std::optional<std::string> run_unprivileged(const std::string& dir, const std::function<std::string()>& body);

// The id of a process that has ended (a child, waited for); none on
// Windows.
std::optional<long> ended_process_id();

// A file that opens as a regular file and fails every read, as one on a
// broken disk does: the reading process's own memory, where nothing is
// mapped at offset 0. The station's PG.DIR linked to it makes the real
// program meet a read error (Linux).
inline constexpr const char* unreadable_file = "/proc/self/mem";
