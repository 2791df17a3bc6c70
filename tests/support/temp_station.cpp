// Temporary station directories for the tests, through std::filesystem so
// that the unit tests build for every platform.
#include "support/temp_station.h"

#include "station_writer.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on every platform. A file that cannot be opened gives an
// empty string, the same as an empty file; path_exists tells the two apart.
std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_whole_file(const std::string& path, const std::string& bytes) {
    if (!write_station_file(path, bytes)) throw std::runtime_error("cannot write " + path);
}

void write_read_only_file(const std::string& path, const std::string& bytes) {
    write_whole_file(path, bytes);
    if (chmod(path.c_str(), 0444) != 0) throw std::runtime_error("cannot make " + path + " read-only");
}

std::map<std::string, std::string> directory_contents(const std::string& dir) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : directory_names(dir)) {
        struct stat status {};
        // stat follows links, so a link shows its target's bytes here, or "<dir>", while
        // station_snapshot shows the link itself. The zeroed status makes an entry that stat fails
        // on count as no directory.
        stat((dir + "/" + name).c_str(), &status);
        contents[name] = S_ISDIR(status.st_mode) ? "<dir>" : read_whole_file(dir + "/" + name);
    }
    return contents;
}

bool path_exists(const std::string& path) {
    std::error_code error;
    // A link whose target is missing still exists by this test. When the status cannot be had, the
    // answer is false.
    return fs::exists(fs::symlink_status(path, error));
}

std::set<std::string> directory_names(const std::string& dir) {
    std::set<std::string> names;
    std::error_code error;
    // Errors end the loop instead of throwing: a directory that is missing or cannot be opened
    // gives an empty set.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        names.insert(it->path().filename().string());
    }
    return names;
}

std::map<std::string, std::string> station_snapshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> snapshot;
    for (const std::string& name : directory_names(dir)) {
        fs::path path = fs::path(dir) / name;
        fs::file_status status = fs::symlink_status(path);
        // The permission bits are written in decimal, so mode 0444 appears as 292. A directory's
        // entry stops after these two numbers; what lies inside it is not compared.
        std::string entry = std::to_string(static_cast<int>(status.type())) + " " +
                            std::to_string(static_cast<unsigned>(status.permissions())) + " ";
        if (fs::is_symlink(status)) {
            entry += fs::read_symlink(path).string();
        } else if (fs::is_regular_file(status)) {
            entry += read_whole_file(path.string());
        }
        snapshot[name] = entry;
    }
    return snapshot;
}

// TMPDIR where it is set (the system's temporary folder elsewhere), and a
// name no other test has: made at once, so that none can take it.
std::string make_temp_dir() {
    static std::mt19937_64 random{std::random_device{}()};
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        // Sixteen hexadecimal digits and the closing null fill the 17 characters; the name uses
        // the first six digits.
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        fs::path dir = base / ("tomrix-test-" + std::string(suffix, 6));
        std::error_code error;
        // create_directory returns false for a name already taken and for a failure alike, so a
        // folder that cannot be written to uses up the 100 attempts and then throws.
        if (fs::create_directory(dir, error)) {
            fs::permissions(dir, fs::perms::owner_all, error);
            return dir.string();
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

// Read-only entries and directories are made writable first, so that they
// can go; links are removed, never followed.
void remove_tree(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return;
    if (fs::is_directory(status)) {
        // Listing a directory and removing its entries needs the owner's read, write and search
        // rights on it, so they are added before the descent.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
        // directory_names has collected the names before the first removal, so no listing is open
        // while entries go.
        for (const std::string& name : directory_names(path)) remove_tree(path + "/" + name);
    } else if (!fs::is_symlink(status)) {
        // Links are left out because changing permissions through one would alter its target,
        // which may lie outside the tree.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
    }
    fs::remove(path, error);
}

void temp_station::SetUp() {
    // The current directory belongs to the whole process, and helpers given bare names rely on it,
    // so the previous one is kept for TearDown.
    previous_dir = fs::current_path().string();
    dir = make_temp_dir();
    fs::current_path(dir);
}

void temp_station::TearDown() {
    std::error_code error;
    // The directory is left before it is removed, as Windows does not remove a process's current
    // directory. A failed return is only reported, so the removal still takes place.
    fs::current_path(previous_dir, error);
    if (error) ADD_FAILURE() << "cannot return to " << previous_dir;
    remove_tree(dir);
}

// Every write bit off: wine, too, takes that as the read-only attribute.
void temp_station::clear_station() {
    // The names are relative, so this empties whatever directory is current: the test must still
    // be in its station.
    for (const std::string& name : names()) remove_tree(name);
}

void temp_station::make_read_only(const std::string& name) {
    std::error_code error;
    // The permissions are replaced, not reduced: the result is 0444, with any execute bits gone
    // too.
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, error);
    // A failed ASSERT returns from this helper only; the calling test goes on, marked as failed.
    ASSERT_FALSE(error) << name << ": " << error.message();
}

void temp_station::write_two_hole_lists() {
    write("1A2F.HOL", hole_text);
    write("1A2F.ACT", "partial");
    write("2B04.HOL", hole_text);
}
