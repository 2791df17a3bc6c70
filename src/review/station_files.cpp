// Directory search and file actions over POSIX calls.
#include "review/station_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

// Spellings of the *.ACT and *.DL entries, sorted by their upper-case form.
std::vector<std::string> companion_spellings;

// Letter case as MS-DOS folds it: ASCII letters only.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

bool less_ignoring_case(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return upper(x) < upper(y); });
}

bool is_regular_entry(const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    struct stat status {};
    return lstat(entry.d_name, &status) == 0 && S_ISREG(status.st_mode);
}

// Calls `visit` with every entry of the current directory.
void for_each_entry(const std::function<void(const dirent&)>& visit) {
    DIR* directory = opendir(".");
    if (directory == nullptr) return;
    while (const dirent* entry = readdir(directory)) visit(*entry);
    closedir(directory);
}

}  // namespace

bool is_short_name(std::string_view name) {
    std::size_t period = name.find('.');
    if (period == std::string_view::npos || period == 0 || period > 8) return false;
    std::string_view extension = name.substr(period + 1);
    return !extension.empty() && extension.size() <= 3 &&
           extension.find('.') == std::string_view::npos;
}

bool has_extension(std::string_view name, std::string_view extension) {
    return is_short_name(name) && equal_ignoring_case(name.substr(name.find('.') + 1), extension);
}

station_listing list_station() {
    station_listing listing;
    companion_spellings.clear();
    for_each_entry([&](const dirent& entry) {
        std::string_view name = entry.d_name;
        if (has_extension(name, "HOL")) {
            if (is_regular_entry(entry)) listing.hole_lists.emplace_back(name);
        } else if (has_extension(name, "OLH")) {
            if (is_regular_entry(entry)) listing.stale_hole_lists.emplace_back(name);
        } else if (has_extension(name, "ACT") || has_extension(name, "DL")) {
            companion_spellings.emplace_back(name);
        }
    });
    std::sort(companion_spellings.begin(), companion_spellings.end(), less_ignoring_case);
    return listing;
}

std::string on_disk_spelling(std::string_view name) {
    auto found = std::lower_bound(companion_spellings.begin(), companion_spellings.end(), name,
                                  [](const std::string& a, std::string_view b) {
                                      return less_ignoring_case(a, b);
                                  });
    if (found != companion_spellings.end() && equal_ignoring_case(*found, name)) return *found;
    return std::string(name);
}

delete_outcome delete_file(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) {
        return errno == ENOENT ? delete_outcome::missing : delete_outcome::failed;
    }
    if (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0) return delete_outcome::failed;
    if (unlink(name.c_str()) == 0) return delete_outcome::deleted;
    return errno == ENOENT ? delete_outcome::missing : delete_outcome::failed;
}

dummy_outcome make_dummy_file(const std::string& name) {
    std::string existing = on_disk_spelling(name);
    int descriptor = -1;
    if (existing == name) {
        descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            return dummy_outcome::created;
        }
        if (errno != EEXIST) return dummy_outcome::failed;
    }
    struct stat status {};
    if (lstat(existing.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return dummy_outcome::kept;
    return dummy_outcome::failed;
}

int open_regular_file(const char* name) {
    int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    return descriptor;
}
