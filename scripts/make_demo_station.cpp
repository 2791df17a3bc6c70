// Writes a small demo station directory: hole lists in each of their forms,
// act files, a PG.DIR, a stale OLH file and a name that is not a number.
// Usage: make_demo_station DIRECTORY (created if missing, must be empty).
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "receiver_files/directory_file.h"

namespace {

// If the file cannot be opened, the stream is in a failed state, the output does nothing and the
// result is false.
bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_station DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    // The result is ignored because the directory may already exist; if it could not be created,
    // the first write below fails and is reported.
    mkdir(dir.c_str(), 0755);
    std::string pg_dir;
    pg_dir += encode_directory_record(make_directory_record(
        0x1A2F, 5120, "Keplerian elements for this week", "G4ABC", "ALL", "KEPS AMSAT", 1795000000));
    // Empty keywords leave the field starting with a NUL, so format_directory_lines prints no
    // Keywords line for this file.
    pg_dir += encode_directory_record(make_directory_record(
        0x2B04, 20000, "Station log, orbit 41870", "VK2XYZ", "W1AW", "", 1795100000));
    pg_dir += encode_directory_record(make_directory_record(
        0x3C15, 1000, "Short bulletin", "KA1ABC", "ALL", "NEWS", 1795200000));
    // The chain stops at the first failed write. Hole ranges include both ends, and an act file is
    // as long as the bytes outside the holes: 5120 - 1024 = 4096 for 1A2F, 10000 - 100 = 9900 for
    // 2B04, 500 - 100 = 400 for 3C15. 4D26 has an empty act file and no directory record, and 2B04
    // gives a length of 20480 where its record says 20000.
    bool ok = write_file(dir + "/PG.DIR", pg_dir) &&
              write_file(dir + "/1A2F.HOL",
                         "1 pfh header received\n5120 pfh file length\n1 holes\n1024, 2047\n") &&
              write_file(dir + "/1A2F.ACT", std::string(4096, 'a')) &&
              write_file(dir + "/2B04.HOL",
                         "1 pfh header received\n20480 pfh file length\n2 holes\n0, 99\n"
                         "10000, -1\n") &&
              write_file(dir + "/2B04.ACT", std::string(9900, 'b')) &&
              write_file(dir + "/3C15.HOL",
                         "0 pfh header received\n0 pfh file length\n2 holes\n0, 99\n500, -1\n") &&
              write_file(dir + "/3C15.ACT", std::string(400, 'c')) &&
              write_file(dir + "/4D26.HOL",
                         "0 pfh header received\n0 pfh file length\n1 holes\n0, 511\n") &&
              write_file(dir + "/4D26.ACT", std::string(0, 'd')) &&
              write_file(dir + "/5E37.HOL", "garbled\n") &&
              write_file(dir + "/NOTES.HOL", "not a hole list\n") &&
              write_file(dir + "/6F48.OLH", "stale\n");
    if (!ok) {
        std::fprintf(stderr, "make_demo_station: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
