// Directory search and file actions over POSIX calls.
#include "review/station_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace {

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

// By upper-case form, then by spelling, so that the order is total.
bool listing_order(std::string_view a, std::string_view b) {
    if (less_ignoring_case(a, b)) return true;
    return !less_ignoring_case(b, a) && a < b;
}

std::string_view base_of(std::string_view name) { return name.substr(0, name.find('.')); }

// The entries of `sorted` (in listing_order) equal to `name` in any case.
std::pair<std::vector<std::string>::const_iterator, std::vector<std::string>::const_iterator>
spellings_of(const std::vector<std::string>& sorted, std::string_view name) {
    auto first = std::lower_bound(sorted.begin(), sorted.end(), name,
                                  [](const std::string& a, std::string_view b) {
                                      return less_ignoring_case(a, b);
                                  });
    auto last = first;
    while (last != sorted.end() && equal_ignoring_case(*last, name)) ++last;
    return {first, last};
}

bool has_case_twin(const station_listing& listing, std::string_view base) {
    auto [first, last] = spellings_of(listing.hole_list_bases, base);
    return std::any_of(first, last, [&](const std::string& other) { return other != base; });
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

// The one place where a failed call's errno becomes an outcome.
delete_outcome failure_of(int error) {
    return error == ENOENT ? delete_outcome::missing : delete_outcome::failed;
}

bool is_deletable(const struct stat& status) {
    return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) != 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Blocks every signal that could end the program while a file is parked
// under its private name, so that no exit leaves it there.
struct signals_held {
    sigset_t previous;
    signals_held() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
    }
    ~signals_held() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
};

bool rename_without_replacing(const std::string& from, const std::string& to) {
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// The entry first moves to a private name, where no other process looks
// for it; what is checked there is what is unlinked. A refused file goes
// back without replacing whatever may have taken its name meanwhile. None
// when the file system cannot rename without replacing.
std::optional<delete_outcome> delete_parked(const std::string& name, const struct stat& checked) {
    std::string parked = set_aside_name(name);
    signals_held held;
    if (!rename_without_replacing(name, parked)) {
        if (errno == EINVAL || errno == ENOSYS) return std::nullopt;
        return failure_of(errno);
    }
    struct stat status {};
    if (lstat(parked.c_str(), &status) == 0 && same_file(status, checked) && is_deletable(status) &&
        unlink(parked.c_str()) == 0) {
        return delete_outcome::deleted;
    }
    if (rename_without_replacing(parked, name)) return delete_outcome::failed;
    return delete_outcome::set_aside;
}

// Where the file system cannot rename without replacing: check, then unlink.
delete_outcome delete_checked(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return failure_of(errno);
    if (!is_deletable(status)) return delete_outcome::failed;
    if (unlink(name.c_str()) == 0) return delete_outcome::deleted;
    return failure_of(errno);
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
    for_each_entry([&](const dirent& entry) {
        std::string_view name = entry.d_name;
        if (has_extension(name, "HOL")) {
            if (is_regular_entry(entry)) listing.hole_lists.emplace_back(name);
        } else if (has_extension(name, "OLH")) {
            if (is_regular_entry(entry)) listing.stale_hole_lists.emplace_back(name);
        } else if (has_extension(name, "ACT") || has_extension(name, "DL")) {
            listing.companions.emplace_back(name);
        }
    });
    for (const std::string& name : listing.hole_lists) listing.hole_list_bases.emplace_back(base_of(name));
    std::sort(listing.companions.begin(), listing.companions.end(), listing_order);
    std::sort(listing.hole_list_bases.begin(), listing.hole_list_bases.end(), listing_order);
    return listing;
}

std::optional<std::string> companion_on_disk(const station_listing& listing,
                                             std::string_view base, std::string_view extension) {
    std::string name = std::string(base) + "." + std::string(extension);
    auto [first, last] = spellings_of(listing.companions, name);
    if (std::find(first, last, name) != last) return name;
    bool exact_base_only = has_case_twin(listing, base);
    for (auto it = first; it != last; ++it) {
        if (!exact_base_only || base_of(*it) == base) return *it;
    }
    return std::nullopt;
}

delete_outcome delete_file(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return failure_of(errno);
    if (!is_deletable(status)) return delete_outcome::failed;
    if (std::optional<delete_outcome> outcome = delete_parked(name, status)) return *outcome;
    return delete_checked(name);
}

std::string set_aside_name(const std::string& name) {
    return name + ".tomrix-" + std::to_string(getpid());
}

dummy_outcome make_dummy_file(const std::string& name) {
    int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        close(descriptor);
        return dummy_outcome::created;
    }
    if (errno != EEXIST) return dummy_outcome::failed;
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return dummy_outcome::kept;
    return dummy_outcome::failed;
}

int open_regular_file(const char* name, link_rule links) {
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == link_rule::refuse) flags |= O_NOFOLLOW;
    int descriptor = open(name, flags);
    if (descriptor < 0) return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    return descriptor;
}
