// Temporary station directories for the tests.
#include "support/temp_station.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_whole_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

void write_read_only_file(const std::string& path, const std::string& bytes) {
    write_whole_file(path, bytes);
    if (chmod(path.c_str(), 0444) != 0) throw std::runtime_error("cannot make " + path + " read-only");
}

std::map<std::string, std::string> directory_contents(const std::string& dir) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : directory_names(dir)) {
        struct stat status {};
        stat((dir + "/" + name).c_str(), &status);
        contents[name] = S_ISDIR(status.st_mode) ? "<dir>" : read_whole_file(dir + "/" + name);
    }
    return contents;
}

bool path_exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::set<std::string> directory_names(const std::string& dir) {
    std::set<std::string> names;
    DIR* directory = opendir(dir.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(directory);
    return names;
}

std::map<std::string, std::string> station_snapshot(const std::string& dir) {
    std::map<std::string, std::string> snapshot;
    for (const std::string& name : directory_names(dir)) {
        std::string path = dir + "/" + name;
        struct stat status {};
        lstat(path.c_str(), &status);
        std::string entry = std::to_string(status.st_mode) + " ";
        if (S_ISLNK(status.st_mode)) {
            char target[PATH_MAX] = {};
            ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
            entry += std::string(target, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        } else if (S_ISREG(status.st_mode)) {
            entry += read_whole_file(path);
        }
        snapshot[name] = entry;
    }
    return snapshot;
}

std::string make_temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tomrix-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void remove_tree(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) {
        chmod(path.c_str(), 0700);
        for (const std::string& name : directory_names(path)) remove_tree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

void temp_station::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_dir = cwd;
    dir = make_temp_dir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

void temp_station::TearDown() {
    if (chdir(previous_dir.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_dir;
    remove_tree(dir);
}

void temp_station::make_read_only(const std::string& name) {
    ASSERT_EQ(chmod(name.c_str(), 0444), 0) << name;
}
