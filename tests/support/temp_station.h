// A temporary station directory that a test enters and leaves, with small
// helpers to lay out files and look at what changed.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& bytes);
bool path_exists(const std::string& path);  // without following a link
std::set<std::string> directory_names(const std::string& dir);  // without . and ..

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

    std::string dir;

private:
    std::string previous_dir;
};

// A new directory under the temporary folder (TMPDIR where set), to be
// removed with everything in it.
std::string make_temp_dir();
void remove_tree(const std::string& path);
