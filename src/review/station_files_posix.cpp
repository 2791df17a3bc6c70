// The station's file system over POSIX calls.
#include "review/station_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>

// A 32-bit build must ask for 64-bit offsets and times
// (cmake/arm-linux-gnueabihf.cmake does): with 32-bit ones readdir fails on
// a directory whose entries carry 64-bit position cookies, and the station
// would look empty.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");
static_assert(sizeof(time_t) == 8, "build with -D_TIME_BITS=64");

namespace {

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

// A descriptor 0, 1 or 2 that was closed when the program started would be
// the next file opened: PG.DIR read as keys, or the screen or a report
// written into a dummy file.
void hold_standard_descriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor) std::_Exit(126);  // nothing safe to run on
    }
}

bool enter_directory(const std::string& path) { return chdir(path.c_str()) == 0; }

station_listing list_station() {
    station_listing listing;
    for_each_entry([&](const dirent& entry) {
        std::string_view name = entry.d_name;
        // Only names the listing keeps are looked at more closely.
        if (is_short_name(name)) add_to_listing(listing, name, is_regular_entry(entry));
    });
    finish_listing(listing);
    return listing;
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

std::optional<station_file> open_for_reading(const std::string& name, link_rule links) {
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == link_rule::refuse) flags |= O_NOFOLLOW;
    int descriptor = open(name.c_str(), flags);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return std::nullopt;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    return station_file{descriptor, static_cast<std::int64_t>(status.st_mtime)};
}

std::optional<std::size_t> read_next(station_file file, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t count = read(static_cast<int>(file.handle), buffer, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return std::nullopt;
    }
}

void close_file(station_file file) { close(static_cast<int>(file.handle)); }
