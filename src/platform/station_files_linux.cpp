// The station's file system over Linux's calls (renameat2, the inode flags).
#include "platform/station_files.h"

#include "core/file_failure.h"
#include "core/parked_names.h"
#include "core/short_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// A 32-bit build must ask for 64-bit offsets and times
// (cmake/arm-linux-gnueabihf.cmake does): with 32-bit ones readdir fails on
// a directory whose entries carry 64-bit position cookies, and the station
// would look empty.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");
static_assert(sizeof(time_t) == 8, "build with -D_TIME_BITS=64");

namespace {

// The one place errno is read: every outcome below is made from its kind.
struct failed_call {
    file_failure kind;
    int error;  // errno itself, for the system's words
};

failed_call last_failure() {
    int error = errno;
    switch (error) {
        case 0: return {file_failure::none, error};
        case ENOENT: return {file_failure::no_such_file, error};
        case EEXIST: return {file_failure::exists, error};
        case EROFS: return {file_failure::read_only_file_system, error};
        case EACCES:
        case EPERM: return {file_failure::permission_denied, error};
        case EINVAL:
        case ENOSYS: return {file_failure::not_supported, error};
        case EMFILE:
        case ENFILE:
        case ENOMEM: return {file_failure::out_of_resources, error};
        case EINTR: return {file_failure::interrupted, error};
        case ESRCH: return {file_failure::no_such_process, error};
        case EBADF: return {file_failure::bad_descriptor, error};
        default: return {file_failure::other, error};
    }
}

// The system's words for the last failure.
std::string last_failure_words() { return std::strerror(last_failure().error); }

bool is_regular_entry(const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    struct stat status {};
    return lstat(entry.d_name, &status) == 0 && S_ISREG(status.st_mode);
}

// Calls `visit` with every entry of the current directory. None when every
// entry was visited; otherwise why the directory could not be read.
std::optional<std::string> for_each_entry(const std::function<void(const dirent&)>& visit) {
    // Closed however the walk ends: `visit` may run out of memory.
    std::unique_ptr<DIR, int (*)(DIR*)> opened(opendir("."), closedir);
    DIR* station = opened.get();
    if (station == nullptr) return last_failure_words();
    for (;;) {
        errno = 0;  // readdir says that it failed only through errno
        const dirent* entry = readdir(station);
        if (entry == nullptr) break;
        visit(*entry);
    }
    failed_call failure = last_failure();
    // A directory removed while the program is in it lists as empty: it is
    // not an empty station.
    struct stat status {};
    bool removed =
        failure.kind == file_failure::none && fstat(dirfd(station), &status) == 0 && status.st_nlink == 0;
    opened.reset();
    if (failure.kind != file_failure::none) return std::string(std::strerror(failure.error));
    if (removed) return std::string(removed_station_reason);
    return std::nullopt;
}

// Why an entry may not be deleted; deleted when it may.
delete_outcome deletability(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return delete_outcome::not_regular;
    if ((status.st_mode & S_IWUSR) == 0) return delete_outcome::read_only;
    return delete_outcome::deleted;
}

bool is_deletable(const struct stat& status) { return deletability(status) == delete_outcome::deleted; }

// Whether the station directory may be written: access() asks the file
// system too, so that a read-only mount refuses even the superuser.
std::optional<failed_call> station_write_failure() {
    if (access(".", W_OK) == 0) return std::nullopt;
    return last_failure();
}

// Whether `path` carries any of the inode `flags` (chattr's +i, +a):
// false where the file system keeps none, or the entry cannot be opened to
// ask. Opened as lsattr opens it: never through a link, never blocking.
bool has_inode_flags(const char* path, int flags) {
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return false;
    int held = 0;
    bool read = ioctl(descriptor, FS_IOC_GETFLAGS, &held) == 0;
    close(descriptor);
    return read && (held & flags) != 0;
}

// Why `entry` of the current directory may not be renamed or removed, as
// far as the directory decides. In a sticky directory (mode 1777, as /tmp)
// only the owner of the file or of the directory, or the superuser, may.
std::optional<failed_call> removal_failure(const struct stat& entry) {
    if (std::optional<failed_call> failure = station_write_failure()) return failure;
    struct stat station {};
    if (stat(".", &station) != 0) return last_failure();
    if ((station.st_mode & S_ISVTX) == 0) return std::nullopt;
    uid_t user = geteuid();
    if (user == 0 || user == entry.st_uid || user == station.st_uid) return std::nullopt;
    return failed_call{file_failure::permission_denied, EPERM};
}

// Whether the process that parked a file may still run. This process
// cannot have parked anything before it looked (a program started as
// process 1 in a container, or exec'd by a shell that planted the name, has
// the id of an ended run): its own id counts as ended.
bool process_exists(long process) {
    if (process == static_cast<long>(getpid())) return false;
    return kill(static_cast<pid_t>(process), 0) == 0 || last_failure().kind != file_failure::no_such_process;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when entry `name` is the file `checked` (device and inode).
bool holds_file(const std::string& name, const struct stat& checked) {
    struct stat status {};
    return lstat(name.c_str(), &status) == 0 && same_file(status, checked);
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

// Where delete_parked writes the private name, with room made before main:
// a file's deletions then allocate nothing, so that memory running out
// between an action's first and last step cannot stop it half way.
std::string make_parked_name_room() {
    std::string room;
    room.reserve(private_name_room);
    return room;
}
std::string parked_name_room = make_parked_name_room();

// The entry first moves to a private name, where no other process looks
// for it; what is checked there is what is unlinked. A refused file goes
// back without replacing whatever may have taken its name meanwhile. None
// when the file system cannot rename without replacing.
std::optional<delete_outcome> delete_parked(const std::string& name, const struct stat& checked) {
    std::string& parked = parked_name_room;
    write_private_name(parked, name, static_cast<long>(getpid()));
    signals_held held;
    if (!rename_without_replacing(name, parked)) {
        failed_call failure = last_failure();
        if (failure.kind == file_failure::not_supported) return std::nullopt;
        if (failure.kind == file_failure::exists) return delete_outcome::private_name_taken;
        return delete_outcome_of(failure.kind);
    }
    struct stat status {};
    if (lstat(parked.c_str(), &status) == 0 && same_file(status, checked) && is_deletable(status) &&
        unlink(parked.c_str()) == 0) {
        return delete_outcome::deleted;
    }
    if (rename_without_replacing(parked, name)) {
        // Refused for what it was; a file swapped in meanwhile is no reason of its own.
        delete_outcome refusal = deletability(status);
        return refusal == delete_outcome::deleted ? delete_outcome::failed : refusal;
    }
    // The parked file is gone, and its name holds it again: another run,
    // taking this one for ended, put it back.
    if (last_failure().kind == file_failure::no_such_file && holds_file(name, checked)) {
        return delete_outcome::put_back_by_another_run;
    }
    return delete_outcome::set_aside;
}

// Where the file system cannot rename without replacing: check, then unlink.
delete_outcome delete_checked(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return delete_outcome_of(last_failure().kind);
    if (!is_deletable(status)) return deletability(status);
    if (unlink(name.c_str()) == 0) return delete_outcome::deleted;
    return delete_outcome_of(last_failure().kind);
}

void put_back(parked_file& file) {
    if (rename_without_replacing(file.parked, file.parts.name)) {
        file.fate = parked_fate::put_back;
        return;
    }
    failed_call failure = last_failure();
    if (failure.kind == file_failure::exists) {
        file.fate = parked_fate::name_taken;
    } else {
        file.fate = parked_fate::failed;
        file.reason = std::strerror(failure.error);
    }
}

// What put_back would come to, touching nothing.
void check_put_back(parked_file& file) {
    struct stat status {};
    std::optional<failed_call> failure =
        lstat(file.parked.c_str(), &status) == 0 ? removal_failure(status) : last_failure();
    file.fate = failure ? parked_fate::failed : parked_fate::left;
    if (failure) file.reason = std::strerror(failure->error);
}

// The station directory is the process's current directory: every name is
// looked up in it.
class linux_file_system final : public station_file_system {
  public:
    std::optional<std::string> enter_station(const std::string& path) override;
    std::optional<std::string> station_path() override;
    bool station_removed() override;
    station_listing list_station() override;
    delete_outcome delete_file(const std::string& name) override;
    delete_outcome check_delete(const std::string& name) override;
    std::string set_aside_name(const std::string& name) override;
    dummy_outcome make_dummy_file(const std::string& name) override;
    dummy_outcome check_dummy_file(const std::string& name) override;
    std::optional<entry_status> status_of(const std::string& name) override;
    std::vector<parked_file> put_back_parked_files(const std::vector<std::string>& parked, bool act) override;
    std::optional<station_file> open_for_reading(const std::string& name, link_rule links,
                                                 open_failure* failure) override;
    std::optional<std::size_t> read_next(const station_file& file, char* buffer, std::size_t size) override;
    std::optional<std::size_t> read_at(const station_file& file, std::uint64_t offset, char* buffer,
                                       std::size_t size) override;
    void close_file(station_file& file) override;
};

}  // namespace

// A descriptor 0, 1 or 2 that was closed when the program started would be
// the next file opened: PG.DIR read as keys, or the screen or a report
// written into a dummy file.
held_descriptors hold_standard_descriptors() {
    held_descriptors result{true, false};
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || last_failure().kind != file_failure::bad_descriptor) continue;
        if (descriptor == STDOUT_FILENO) result.output_closed = true;
        int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor) return {false, result.output_closed};
    }
    return result;
}

std::optional<std::string> linux_file_system::enter_station(const std::string& path) {
    if (chdir(path.c_str()) == 0) return std::nullopt;
    return last_failure_words();
}

std::optional<std::string> linux_file_system::station_path() {
    std::vector<char> path(4096);
    for (;;) {
        if (getcwd(path.data(), path.size()) != nullptr) return std::string(path.data());
        if (errno != ERANGE || path.size() > (1u << 20)) return std::nullopt;
        path.resize(path.size() * 2);
    }
}

bool linux_file_system::station_removed() {
    int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0) return false;
    struct stat status {};
    bool removed = fstat(here, &status) == 0 && status.st_nlink == 0;
    ::close(here);
    return removed;
}

station_listing linux_file_system::list_station() {
    station_listing listing;
    listing.failure = for_each_entry([&](const dirent& entry) {
        std::string_view name = entry.d_name;
        // Only names the listing keeps are looked at more closely.
        if (is_short_name(name)) {
            add_to_listing(listing, name, is_regular_entry(entry));
        } else if (read_parked_name(name) && is_regular_entry(entry)) {
            listing.parked.emplace_back(name);
        }
    });
    finish_listing(listing);
    return listing;
}

delete_outcome linux_file_system::delete_file(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return delete_outcome_of(last_failure().kind);
    if (!is_deletable(status)) return deletability(status);
    if (std::optional<delete_outcome> outcome = delete_parked(name, status)) return *outcome;
    return delete_checked(name);
}

delete_outcome linux_file_system::check_delete(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return delete_outcome_of(last_failure().kind);
    if (!is_deletable(status)) return deletability(status);
    if (std::optional<failed_call> failure = removal_failure(status)) return delete_outcome_of(failure->kind);
    // The kernel refuses to rename or remove an immutable or append-only
    // file, and any entry of an append-only directory (EPERM), even for the
    // superuser; an immutable directory is refused by removal_failure.
    if (has_inode_flags(name.c_str(), FS_IMMUTABLE_FL | FS_APPEND_FL) || has_inode_flags(".", FS_APPEND_FL)) {
        return delete_outcome_of(file_failure::permission_denied);
    }
    return delete_outcome::deleted;
}

std::string linux_file_system::set_aside_name(const std::string& name) {
    return private_name(name, getpid());
}

std::optional<entry_status> linux_file_system::status_of(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return std::nullopt;
    return entry_status{static_cast<std::int64_t>(status.st_mtime),
                        static_cast<std::int64_t>(status.st_size)};
}

std::vector<parked_file> linux_file_system::put_back_parked_files(const std::vector<std::string>& parked,
                                                                  bool act) {
    std::vector<parked_file> files;
    std::set<std::string> coming_back;  // without `act`: the names that would be taken
    for (const std::string& entry : parked) {
        std::optional<parked_name> parts = read_parked_name(entry);
        if (!parts) continue;
        parked_file file{entry, *parts, parked_fate::owner_running, {}};
        struct stat status {};
        if (process_exists(parts->process)) {
            file.fate = parked_fate::owner_running;
        } else if (lstat(parts->name.c_str(), &status) == 0 || coming_back.count(parts->name) != 0) {
            file.fate = parked_fate::name_taken;
        } else if (act) {
            put_back(file);
        } else {
            check_put_back(file);
            if (file.fate == parked_fate::left) coming_back.insert(parts->name);
        }
        files.push_back(std::move(file));
    }
    return files;
}

dummy_outcome linux_file_system::make_dummy_file(const std::string& name) {
    int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        close(descriptor);
        return dummy_outcome::created;
    }
    failed_call failure = last_failure();
    if (failure.kind != file_failure::exists) return dummy_outcome_of(failure.kind);
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return dummy_outcome::kept;
    return dummy_outcome::not_regular;
}

dummy_outcome linux_file_system::check_dummy_file(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0) {
        return S_ISREG(status.st_mode) ? dummy_outcome::kept : dummy_outcome::not_regular;
    }
    failed_call failure = last_failure();
    if (failure.kind != file_failure::no_such_file) return dummy_outcome_of(failure.kind);
    if (std::optional<failed_call> unwritable = station_write_failure())
        return dummy_outcome_of(unwritable->kind);
    return dummy_outcome::created;
}

std::optional<station_file> linux_file_system::open_for_reading(const std::string& name, link_rule links,
                                                                open_failure* failure) {
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == link_rule::refuse) flags |= O_NOFOLLOW;
    int descriptor = open(name.c_str(), flags);
    if (descriptor < 0) {
        bool ran_out = last_failure().kind == file_failure::out_of_resources;
        if (failure != nullptr)
            *failure = ran_out ? open_failure::out_of_resources : open_failure::unopenable;
        return std::nullopt;
    }
    station_file file(*this, descriptor, 0);
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (failure != nullptr) *failure = open_failure::unopenable;
        return std::nullopt;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    file.modified = static_cast<std::int64_t>(status.st_mtime);
    return file;
}

std::optional<std::size_t> linux_file_system::read_next(const station_file& file, char* buffer,
                                                        std::size_t size) {
    for (;;) {
        ssize_t count = read(static_cast<int>(file.handle), buffer, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (last_failure().kind != file_failure::interrupted) return std::nullopt;
    }
}

std::optional<std::size_t> linux_file_system::read_at(const station_file& file, std::uint64_t offset,
                                                      char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = pread(static_cast<int>(file.handle), buffer + done, size - done,
                              static_cast<off_t>(offset + done));
        if (count < 0 && last_failure().kind == file_failure::interrupted) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

void linux_file_system::close_file(station_file& file) {
    if (file.handle == station_file::closed) return;
    close(static_cast<int>(std::exchange(file.handle, station_file::closed)));
}

station_file_system& platform_file_system() {
    static linux_file_system files;
    return files;
}
