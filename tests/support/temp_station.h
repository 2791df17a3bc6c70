// A temporary station directory that a test enters and leaves, with small
// helpers to lay out files and look at what changed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// A hole list of 2000 bytes with one hole of 100: 95% complete.
inline constexpr const char* hole_text = "1 pfh header received\n2000 pfh file length\n1 holes\n100, 199\n";

std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& bytes);
void write_read_only_file(const std::string& path, const std::string& bytes);
bool path_exists(const std::string& path);  // without following a link
// A station file that may be deleted, and one that is read-only, holding a
// hole list unless told otherwise.
inline void plain(const std::string& name, const std::string& content = hole_text) {
    write_whole_file(name, content);
}
inline void read_only(const std::string& name, const std::string& content = hole_text) {
    write_read_only_file(name, content);
}
// Every entry of `dir` with its bytes; "<dir>" for a directory.
std::map<std::string, std::string> directory_contents(const std::string& dir);
std::set<std::string> directory_names(const std::string& dir);  // without . and ..
// Every entry of `dir` with its kind, permission bits and bytes (a link's
// target), so that two snapshots are equal only when nothing changed.
std::map<std::string, std::string> station_snapshot(const std::string& dir);

// Creates a fresh directory and makes it the current directory; removes it
// (read-only entries included) and returns to the previous one afterwards.
class temp_station : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void write(const std::string& name, const std::string& bytes) { write_whole_file(name, bytes); }
    std::string read(const std::string& name) { return read_whole_file(name); }
    bool exists(const std::string& name) { return path_exists(name); }
    std::set<std::string> names() { return directory_names("."); }
    void make_read_only(const std::string& name);
    // The two-page station that most screen tests run on: 1A2F.HOL with its
    // act file, and 2B04.HOL without one.
    void write_two_hole_lists();
    // Removes every entry of the station, for the next case of a table.
    void clear_station();

    std::string dir;

  private:
    std::string previous_dir;
};

// A new directory under the temporary folder (TMPDIR where set), to be
// removed with everything in it.
std::string make_temp_dir();
void remove_tree(const std::string& path);
