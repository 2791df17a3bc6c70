// Writes a small demo station directory: hole lists in each of their forms,
// act files, a PG.DIR, a stale OLH file and a name that is not a number.
// Some hole lists are dated weeks back, so that the age selection
// (--older-than=30) finds something there.
// Usage: make_demo_station DIRECTORY (created if missing, must be empty).
#include <cstdio>
#include <filesystem>
#include <string>

#include "station_writer.h"

namespace {

const char usage[] =
    "usage: make_demo_station DIRECTORY\n"
    "Writes a demo station into DIRECTORY, which is created when missing and\n"
    "must be empty: hole lists with act files and a PG.DIR, two of them last\n"
    "modified five and six weeks ago.\n";

std::string demo_pg_dir() {
    return encode_directory_record(make_directory_record(0x1A2F, 5120, "Keplerian elements for this week",
                                                         "G4ABC", "ALL", "KEPS AMSAT", 1795000000)) +
           encode_directory_record(make_directory_record(0x2B04, 20000, "Station log, orbit 41870", "VK2XYZ",
                                                         "W1AW", "", 1795100000)) +
           encode_directory_record(
               make_directory_record(0x3C15, 1000, "Short bulletin", "KA1ABC", "ALL", "NEWS", 1795200000));
}

// The demo goes only where nothing is: never over a real station's files.
bool is_missing_or_empty(const std::string& dir) {
    std::error_code error;
    if (!std::filesystem::exists(dir, error)) return !error;
    return std::filesystem::is_directory(dir, error) && std::filesystem::is_empty(dir, error) && !error;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc == 2 ? argv[1] : "";
    if (dir == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    // Any other option is a mistake, not a directory's name; "./-x" names one.
    if (argc != 2 || dir.empty() || dir[0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    if (!is_missing_or_empty(dir)) {
        std::fprintf(stderr, "make_demo_station: %s is not an empty directory\n", dir.c_str());
        return 1;
    }
    // Six, five and two weeks old, one new; NOTES.HOL, old too, has no file
    // number, so no age selects it.
    bool ok = write_station(
        dir, {
                 {"PG.DIR", demo_pg_dir()},
                 {"1A2F.HOL", "1 pfh header received\n5120 pfh file length\n1 holes\n1024, 2047\n", 42},
                 {"1A2F.ACT", std::string(4096, 'a'), 42},
                 {"2B04.HOL", "1 pfh header received\n20480 pfh file length\n2 holes\n0, 99\n10000, -1\n"},
                 {"2B04.ACT", std::string(9900, 'b')},
                 {"3C15.HOL", "0 pfh header received\n0 pfh file length\n2 holes\n0, 99\n500, -1\n", 35},
                 {"3C15.ACT", std::string(400, 'c'), 35},
                 {"4D26.HOL", "0 pfh header received\n0 pfh file length\n1 holes\n0, 511\n", 14},
                 {"4D26.ACT", "", 14},
                 {"5E37.HOL", "garbled\n"},
                 {"NOTES.HOL", "not a hole list\n", 60},
                 {"6F48.OLH", "stale\n"},
             });
    if (!ok) {
        std::fprintf(stderr, "make_demo_station: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
