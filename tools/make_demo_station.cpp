// Writes a small demo station directory: hole lists in each of their forms,
// act files, a PG.DIR, a stale OLH file and a name that is not a number.
// Usage: make_demo_station DIRECTORY (created if missing, must be empty).
#include <cstdio>
#include <string>

#include "receiver_files/directory_file.h"
#include "station_writer.h"

namespace {

// The records are joined end to end with nothing between them. Their lengths need not agree with
// the hole lists: 2B04 has 20000 here and 20480 in its list, 3C15 has 1000 here and 0 there. 4D26
// and 5E37 have hole lists but no record.
std::string demo_pg_dir() {
    return encode_directory_record(make_directory_record(0x1A2F, 5120,
                                                         "Keplerian elements for this week",
                                                         "G4ABC", "ALL", "KEPS AMSAT", 1795000000)) +
           encode_directory_record(make_directory_record(0x2B04, 20000, "Station log, orbit 41870",
                                                         "VK2XYZ", "W1AW", "", 1795100000)) +
           encode_directory_record(make_directory_record(0x3C15, 1000, "Short bulletin", "KA1ABC",
                                                         "ALL", "NEWS", 1795200000));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_station DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    // Each act file is as long as the bytes outside its holes, without gaps for them. 1A2F lacks
    // 1024 to 2047, so 5120 less 1024 leaves 4096 bytes. 2B04 has only 100 to 9999, which is 9900
    // bytes, and 3C15 has 100 to 499, which is 400.
    bool ok = write_station(
        dir, {
                 {"PG.DIR", demo_pg_dir()},
                 {"1A2F.HOL", "1 pfh header received\n5120 pfh file length\n1 holes\n1024, 2047\n"},
                 {"1A2F.ACT", std::string(4096, 'a')},
                 {"2B04.HOL",
                  "1 pfh header received\n20480 pfh file length\n2 holes\n0, 99\n10000, -1\n"},
                 {"2B04.ACT", std::string(9900, 'b')},
                 {"3C15.HOL", "0 pfh header received\n0 pfh file length\n2 holes\n0, 99\n500, -1\n"},
                 {"3C15.ACT", std::string(400, 'c')},
                 {"4D26.HOL", "0 pfh header received\n0 pfh file length\n1 holes\n0, 511\n"},
                 {"4D26.ACT", ""},
                 {"5E37.HOL", "garbled\n"},
                 {"NOTES.HOL", "not a hole list\n"},
                 {"6F48.OLH", "stale\n"},
             });
    // Entries written before the failing one stay in the directory. Status 1 means a failed write,
    // 2 a wrong call.
    if (!ok) {
        std::fprintf(stderr, "make_demo_station: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
