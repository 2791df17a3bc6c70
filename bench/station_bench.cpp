// Benchmark: TOMRIX on station directories of N hole lists, its keys from a
// pipe and its screen on a pseudo-terminal (and once more writing its plain
// lines into a pipe, as a scripted review does), against a floor loop that
// does only the unavoidable work on the same directory; then its
// report (--list) against a floor that does the same reads and prints a line
// per file; then the instructions of reviews as callgrind counts them;
// then the time for key input inside one long unfinished sequence.
// Usage: station_bench TOMRIX_BINARY [N ...]   (default 1000 10000 100000)
//        station_bench TOMRIX_BINARY --instructions [FILE]   (the counts alone;
//        with FILE, callgrind's counts by function are kept there for the
//        hole lists alone, and in FILE.station for the whole station)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/hole_list.h"
#include "core/pg_dir.h"
#include "station_writer.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Reads the monotonic steady clock, so a change of the system's wall time during a run cannot
// stretch or shrink a measured interval.
double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void write_file(const std::string& dir, const std::string& name, const std::string& bytes) {
    if (!write_station_entry(dir, {name, bytes})) {
        std::fprintf(stderr, "station_bench: cannot write %s/%s\n", dir.c_str(), name.c_str());
        std::exit(1);
    }
}

// Made for flat directories as make_station builds them: there is no recursion, and rmdir succeeds
// only once the directory is empty. A directory that cannot be opened is passed over silently.
void remove_station(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        // The test for a leading dot leaves out the "." and ".." entries that readdir also
        // returns.
        if (e->d_name[0] != '.') unlink((dir + "/" + e->d_name).c_str());
    }
    closedir(d);
    rmdir(dir.c_str());
}

// Repeats after 1000 values: i = 0 gives 0x1000, i = 999 gives 0x13E7 and i = 1000 gives 0x1000
// again. make_station uses it for the records as well as the file names, which is how a name finds
// its record.
std::uint32_t file_number(int i) { return 0x1000u + static_cast<std::uint32_t>(i % 1000); }

// What a station holds besides its hole lists.
enum class station_kind {
    whole,            // an act file for each hole list, and PG.DIR
    hole_lists_only,  // neither: the pages' least work
};

// N hole lists with act files, and a PG.DIR of 1000 records. Names past the
// first thousand repeat a number with a suffix (1A2FG05.HOL reads as 0x1A2F),
// so that every page has a directory entry and every page has the same
// shape, whatever N is. With `hole_lists_only`, the same hole lists alone.
std::string make_station(int n, station_kind kind = station_kind::whole) {
    char pattern[] = "/tmp/tomrix-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string pg_dir;
    for (int r = 0; r < 1000; ++r) {
        pg_dir += encode_directory_record(
            make_directory_record(file_number(r), 20000, "Keplerian elements for this week", "G4ABC", "ALL",
                                  "KEPS", 1795000000u + static_cast<std::uint32_t>(r)));
    }
    bool whole = kind == station_kind::whole;
    if (whole) write_file(dir, "PG.DIR", pg_dir);
    for (int i = 0; i < n; ++i) {
        char base[16];
        std::snprintf(base, sizeof base, "%XG%02d", file_number(i), i / 1000);
        write_file(dir, std::string(base) + ".HOL",
                   "1 pfh header received\n20000 pfh file length\n2 holes\n100, 199\n5000, -1\n");
        if (whole) write_file(dir, std::string(base) + ".ACT", std::string(100, 'a'));
    }
    return dir;
}

// Where a review's output goes. Its keys always come from a pipe.
enum class review_output {
    screen,  // a pseudo-terminal of 80 x 25: the screen an operator sees
    plain,   // a pipe: the plain lines a scripted review writes
};

// The two ends of a review's output: the benchmark reads `reader`, the
// program writes to `writer`.
struct output_channel {
    int reader = -1;
    int writer = -1;
    bool terminal = false;
};

output_channel open_output(review_output kind) {
    output_channel channel;
    if (kind == review_output::plain) {
        int ends[2];
        if (pipe(ends) != 0) std::exit(1);
        channel.reader = ends[0];
        channel.writer = ends[1];
        return channel;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::exit(1);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) std::exit(1);
    // The bytes as the program writes them: no CR put before each LF.
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &modes);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(slave, TIOCSWINSZ, &size);
    channel.reader = master;
    channel.writer = slave;
    channel.terminal = true;
    return channel;
}

// In the child, before the program starts: the channel's writer as its
// standard output. A terminal becomes the controlling terminal of a
// session of the program's own, as a terminal emulator's shell has it.
void take_output(const output_channel& channel) {
    if (channel.terminal) {
        setsid();
        ioctl(channel.writer, TIOCSCTTY, 0);
    }
    dup2(channel.writer, 1);
    close(channel.writer);
    close(channel.reader);
}

// best_of compares `seconds` and replaces the struct as a whole, so the other figures come from
// the same run as the time they are printed with.
struct program_figures {
    double seconds = 0;
    // Zero doubles as "not seen yet": run_program fills it at the first prompt and then leaves it
    // alone.
    double startup_seconds = 0;  // until the first page is on the terminal
    // Control sequences included, unlike `characters`, so the quotient of the two shows how much
    // of the output is terminal overhead.
    std::size_t bytes = 0;
    std::size_t characters = 0;  // what the pages show: text, one per line end
    long peak_kib = 0;
    int pages = 0;
};

// Text characters in terminal output: control sequences and CRs left out.
std::size_t shown_characters(const std::string& output) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        auto c = static_cast<unsigned char>(output[i]);
        if (c == 0x1B) {
            // A sequence starting with ESC [ runs to its first byte in 0x40 to 0x7E, and the
            // loop's own ++i then steps over that byte. ESC [1;31mA counts as 1: the scan stops on
            // the m and goes on at the A.
            if (i + 1 < output.size() && output[i + 1] == '[') {
                i += 2;
                while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E)) ++i;
            } else {
                // Any other escape is taken as two bytes, ESC and the one after it.
                ++i;
            }
        } else if (c != '\r' && (c & 0xC0) != 0x80) {
            // The mask has already excluded UTF-8 continuation bytes (10xxxxxx), so a character of
            // several bytes counts once, at its lead byte: C3 A9 adds 1.
            ++count;
        }
    }
    return count;
}

std::string self_path() {
    char path[4096] = {};
    // readlink writes no terminator; the length it returns sets the size of the string, and -1 on
    // failure becomes an empty path. The link yields an absolute path, which still works after a
    // child has changed directory.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
}

// Runs the program from a freshly started, small process, so that its peak
// memory is its own and not that of the benchmark it was forked from; writes
// the peak in KiB to descriptor 3. `argv` is the program's command line.
int launch(char** argv) {
    pid_t pid = fork();
    if (pid == 0) {
        // Descriptor 3 belongs to the launcher's report, so the measured program does not inherit
        // it.
        close(3);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the usage of this one child together with its status; on Linux ru_maxrss is in
    // KiB.
    wait4(pid, &status, 0, &usage);
    dprintf(3, "%ld", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Writes `keys` into the program's key pipe, then closes it: end of input.
void feed_keys(int key_pipe, const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
        ssize_t n = write(key_pipe, keys.data() + done, keys.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(key_pipe);
}

// Feeds `keys` while reading and dropping all the program writes; closes both
// pipes.
void feed_keys_and_drain(int key_pipe, int out_pipe, const std::string& keys) {
    std::thread feeder([&] { feed_keys(key_pipe, keys); });
    char buffer[1 << 16];
    while (read(out_pipe, buffer, sizeof buffer) > 0) {}
    close(out_pipe);
    feeder.join();
}

program_figures run_program(const std::string& binary, const std::string& dir, const std::string& keys,
                            review_output kind) {
    int key_pipe[2];
    if (pipe(key_pipe) != 0) std::exit(1);
    output_channel out = open_output(kind);
    auto start = clock_type::now();
    int memory_pipe[2];
    if (pipe(memory_pipe) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        int memory_fd = dup(memory_pipe[1]);
        dup2(key_pipe[0], 0);
        take_output(out);
        for (int fd : {key_pipe[0], key_pipe[1], memory_pipe[0], memory_pipe[1]}) close(fd);
        dup2(memory_fd, 3);
        if (memory_fd != 3) close(memory_fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(self_path().c_str(), "station_bench", "--launch", binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(key_pipe[0]);
    close(out.writer);
    close(memory_pipe[1]);
    std::thread feeder([&] { feed_keys(key_pipe[1], keys); });
    program_figures figures;
    std::string output;
    char buffer[1 << 16];
    ssize_t n;
    const std::string prompt = "C D F Q : ";
    // A terminal's reader ends with EIO once the program has gone.
    while ((n = read(out.reader, buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (figures.startup_seconds == 0 &&
            output.find(prompt, output.size() - std::min<std::size_t>(output.size(), n + prompt.size())) !=
                std::string::npos) {
            figures.startup_seconds = seconds_since(start);
        }
    }
    close(out.reader);
    waitpid(pid, nullptr, 0);
    figures.seconds = seconds_since(start);
    feeder.join();
    char memory_text[32] = {};
    if (read(memory_pipe[0], memory_text, sizeof memory_text - 1) > 0)
        figures.peak_kib = std::atol(memory_text);
    close(memory_pipe[0]);
    std::size_t pos = 0;
    while ((pos = output.find(prompt, pos)) != std::string::npos) {
        ++figures.pages;
        pos += prompt.size();
    }
    // The start (title) and the end (summary) are not pages.
    std::size_t first_page = output.find("File Number:");
    std::size_t summary = output.rfind("<C>ontinued:");
    std::string pages = output.substr(first_page, summary - first_page);
    figures.bytes = pages.size();
    figures.characters = shown_characters(pages);
    return figures;
}

struct list_figures {
    double seconds = 0;
    long peak_kib = 0;
    std::size_t lines = 0;
};

// Runs `command` (through --launch, for its peak memory) in `dir` with its
// output into a pipe that is read to the end; the time runs from the fork
// to the exit.
list_figures run_listing(const std::vector<std::string>& command, const std::string& dir) {
    int out_pipe[2], memory_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(memory_pipe) != 0) std::exit(1);
    auto start = clock_type::now();
    pid_t pid = fork();
    if (pid == 0) {
        int memory_fd = dup(memory_pipe[1]);
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(out_pipe[1], 1);
        for (int fd : {null_fd, out_pipe[0], out_pipe[1], memory_pipe[0], memory_pipe[1]}) close(fd);
        dup2(memory_fd, 3);
        if (memory_fd != 3) close(memory_fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::string self = self_path();
        std::vector<char*> argv{self.data(), const_cast<char*>("--launch")};
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(memory_pipe[1]);
    list_figures figures;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) {
        figures.lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
    }
    close(out_pipe[0]);
    waitpid(pid, nullptr, 0);
    figures.seconds = seconds_since(start);
    char memory_text[32] = {};
    if (read(memory_pipe[0], memory_text, sizeof memory_text - 1) > 0)
        figures.peak_kib = std::atol(memory_text);
    close(memory_pipe[0]);
    return figures;
}

// The floor of a report, run as a program of its own in the station: list
// the directory, open, read and close each hole list, ask its modification
// time, read its PG.DIR record, and print one line per file.
int list_floor() {
    int pg_dir = open("PG.DIR", O_RDONLY);
    std::string records(1000 * directory_record_size, '\0');
    ssize_t got = pread(pg_dir, records.data(), records.size(), 0);
    std::unordered_map<std::uint32_t, std::uint32_t> index;
    for (const index_entry& e : build_directory_index(records.substr(0, std::max<ssize_t>(got, 0)))) {
        index.emplace(e.file_number, e.offset);
    }
    std::vector<std::string> holes;
    DIR* d = opendir(".");
    while (const dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".HOL") == 0) holes.push_back(name);
    }
    closedir(d);
    for (const std::string& name : holes) {
        char text[512];
        int fd = open(name.c_str(), O_RDONLY);
        ssize_t length = read(fd, text, sizeof text);
        close(fd);
        struct stat status {};
        lstat(name.c_str(), &status);
        std::string title;
        auto found = index.find(static_cast<std::uint32_t>(std::strtoul(name.c_str(), nullptr, 16)));
        if (found != index.end()) {
            char record[directory_record_size];
            if (pread(pg_dir, record, sizeof record, found->second) == sizeof record) {
                title = field_text(decode_directory_record({record, sizeof record}).title);
            }
        }
        std::printf("%s\t%zd\t%s\t%s\n", name.c_str(), length, format_iso_time(status.st_mtime).c_str(),
                    title.c_str());
    }
    close(pg_dir);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Only the unavoidable work: list the directory, open, read and close each
// hole list, read its PG.DIR record, and write the page text once.
double run_floor(const std::string& dir) {
    int out_pipe[2];
    if (pipe(out_pipe) != 0) std::exit(1);
    std::thread drain([&] {
        char buffer[1 << 16];
        while (read(out_pipe[0], buffer, sizeof buffer) > 0) {}
    });
    auto start = clock_type::now();
    int pg_dir = open((dir + "/PG.DIR").c_str(), O_RDONLY);
    std::string records(1000 * directory_record_size, '\0');
    ssize_t got = pread(pg_dir, records.data(), records.size(), 0);
    std::unordered_map<std::uint32_t, std::uint32_t> index;
    for (const index_entry& e : build_directory_index(records.substr(0, std::max<ssize_t>(got, 0)))) {
        index.emplace(e.file_number, e.offset);
    }
    std::vector<std::string> holes;
    DIR* d = opendir(dir.c_str());
    while (const dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".HOL") == 0) holes.push_back(name);
    }
    closedir(d);
    int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    for (const std::string& name : holes) {
        char text[512];
        int fd = openat(dir_fd, name.c_str(), O_RDONLY);
        ssize_t length = read(fd, text, sizeof text);
        close(fd);
        std::string page = "File Number: " + name.substr(0, name.find('.')) + "\n";
        page.append(text, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        auto found = index.find(static_cast<std::uint32_t>(std::strtoul(name.c_str(), nullptr, 16)));
        if (found != index.end()) {
            char record[directory_record_size];
            if (pread(pg_dir, record, sizeof record, found->second) == sizeof record) {
                page += format_directory_lines(decode_directory_record({record, sizeof record}),
                                               text_charset::utf8);
            }
        }
        page +=
            "<C>ontinue to receive this file (TOMRIX does nothing)"
            "<D>elete this partially received file<F>ake out NEXIL with a dummy .DL file"
            "<Q>uit TOMRIXC D F Q : ";
        if (write(out_pipe[1], page.data(), page.size()) < 0) break;
    }
    double seconds = seconds_since(start);
    close(dir_fd);
    close(pg_dir);
    close(out_pipe[1]);
    drain.join();
    close(out_pipe[0]);
    return seconds;
}

// The seed is fixed and the standard defines the output of mt19937, so a given n yields the same
// keys in each run and the times stay comparable.
std::string mixed_keys(int n) {
    std::mt19937 random(42);
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "cdf"[random() % 3];
    return keys;
}

// Key input: the program on a one-page station, its keys from a pipe, one
// unfinished CSI sequence of `megabytes` (parameter bytes) and then a key.
// Its own CPU time (user and system), in seconds.
double key_input_cpu_seconds(const std::string& binary, const std::string& dir, double megabytes) {
    std::string keys;
    if (megabytes > 0) {
        auto parameter_bytes = static_cast<std::size_t>(megabytes * (1 << 20));
        keys = "\x1b[";
        while (keys.size() < parameter_bytes + 2) keys += "1;";
        keys += 'D';
    }
    keys += 'c';
    int key_pipe[2], out_pipe[2];
    if (pipe(key_pipe) != 0 || pipe(out_pipe) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(key_pipe[0], 0);
        dup2(out_pipe[1], 1);
        for (int fd : {key_pipe[0], key_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(key_pipe[0]);
    close(out_pipe[1]);
    feed_keys_and_drain(key_pipe[1], out_pipe[0], keys);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Time inside one unfinished sequence must grow linearly with its length.
void print_key_input_figures(const std::string& binary) {
    std::string station = make_station(1);
    auto best = [&](double megabytes) {
        double least = key_input_cpu_seconds(binary, station, megabytes);
        for (int i = 1; i < 5; ++i)
            least = std::min(least, key_input_cpu_seconds(binary, station, megabytes));
        return least;
    };
    double start_up = best(0);
    double one = best(1) - start_up;
    double four = best(4) - start_up;
    remove_station(station);
    std::printf("\n| key input | CPU time (less start-up, %.1f ms) | per MB |\n", start_up * 1e3);
    std::printf("|---|---:|---:|\n");
    std::printf("| 1 MB inside one unfinished ESC [ | %.1f ms | %.1f ms |\n", one * 1e3, one * 1e3);
    std::printf("| 4 MB inside one unfinished ESC [ | %.1f ms | %.1f ms |\n", four * 1e3, four * 1e3 / 4);
    std::printf("4 MB / 1 MB: %.2f (linear time: near 4)\n", one > 0 ? four / one : 0.0);
    std::fflush(stdout);
}

// User-space instructions of a review of `pages` one-page hole lists, its
// keys (all C) from a pipe and its screen on a pseudo-terminal, as
// valgrind's callgrind counts them:
// the same count on any machine, unlike a time. None without valgrind.
// The counts by function stay in `counts_kept` when it is not empty.
std::optional<long long> review_instructions(const std::string& binary, int pages, station_kind kind,
                                             const std::string& counts_kept) {
    std::string station = make_station(pages, kind);
    std::string counts =
        !counts_kept.empty() ? counts_kept : "/tmp/tomrix-bench-callgrind." + std::to_string(getpid());
    std::string keys(static_cast<std::size_t>(pages), 'c');
    int key_pipe[2];
    if (pipe(key_pipe) != 0) std::exit(1);
    output_channel out = open_output(review_output::screen);
    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(key_pipe[0], 0);
        take_output(out);
        dup2(null_fd, 2);
        for (int fd : {null_fd, key_pipe[0], key_pipe[1]}) close(fd);
        if (chdir(station.c_str()) != 0) _exit(126);
        std::string out_file = "--callgrind-out-file=" + counts;
        execlp("valgrind", "valgrind", "--tool=callgrind", out_file.c_str(), binary.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(key_pipe[0]);
    close(out.writer);
    feed_keys_and_drain(key_pipe[1], out.reader, keys);
    int status = 0;
    waitpid(pid, &status, 0);
    remove_station(station);
    std::optional<long long> total;
    if (FILE* file = std::fopen(counts.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file) != nullptr) {
            if (std::strncmp(line, "summary: ", 9) == 0) total = std::atoll(line + 9);
        }
        std::fclose(file);
    }
    if (counts_kept.empty()) unlink(counts.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return total;
}

// The hole lists alone are the pages' own work: listing, reading and
// showing each hole list. The whole station adds what an act file and a
// PG.DIR entry cost a page.
void print_instruction_figures(const std::string& binary, const char* counts_kept = nullptr) {
    constexpr int pages = 2000;
    std::string kept = counts_kept != nullptr ? counts_kept : "";
    std::optional<long long> alone = review_instructions(binary, pages, station_kind::hole_lists_only, kept);
    std::optional<long long> whole =
        review_instructions(binary, pages, station_kind::whole, kept.empty() ? kept : kept + ".station");
    if (!alone || !whole) {
        std::printf("\n(no instruction count: valgrind did not run)\n");
        return;
    }
    std::printf(
        "\n| review of %d one-page hole lists, all C, keys from a pipe, screen on a"
        " pseudo-terminal, user space, callgrind | instructions | per page |\n",
        pages);
    std::printf("|---|---:|---:|\n");
    for (auto [station, total] : {std::pair{"hole lists alone (no act file, no PG.DIR)", *alone},
                                  std::pair{"each with an act file and a PG.DIR entry", *whole}}) {
        std::printf("| %s | %.1f M | %.0f |\n", station, static_cast<double>(total) / 1e6,
                    static_cast<double>(total) / pages);
    }
    std::fflush(stdout);
}

// Works for whatever `measure` returns as long as it has a `seconds` member. `measure` runs at
// least once, even for runs < 1.
template <typename F>
auto best_of(int runs, F measure) {
    auto best = measure();
    for (int i = 1; i < runs; ++i) {
        auto next = measure();
        if (next.seconds < best.seconds) best = next;
    }
    return best;
}

void print_list_table(const std::string& binary, const std::vector<int>& sizes) {
    std::printf(
        "\n| hole lists | --list time per file | floor per file | --list / floor |"
        " lines | peak RSS | peak RSS, --format=tsv |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    double first_per_file = 0, last_per_file = 0;
    for (int n : sizes) {
        int runs = n >= 100000 ? 3 : 5;
        std::string station = make_station(n);
        // Turn about, so that a change in the machine's load weighs on both.
        list_figures report, floor;
        for (int run = 0; run < runs; ++run) {
            list_figures r = run_listing({binary, "--list"}, station);
            list_figures f = run_listing({self_path(), "--list-floor"}, station);
            if (run == 0 || r.seconds < report.seconds) report = r;
            if (run == 0 || f.seconds < floor.seconds) floor = f;
        }
        list_figures tsv = run_listing({binary, "--list", "--format=tsv"}, station);
        remove_station(station);
        double per_file = report.seconds / n;
        if (first_per_file == 0) first_per_file = per_file;
        last_per_file = per_file;
        std::printf("| %d | %.2f us | %.2f us | %.2f | %zu | %.1f MB | %.1f MB |\n", n, per_file * 1e6,
                    floor.seconds / n * 1e6, report.seconds / floor.seconds, report.lines,
                    static_cast<double>(report.peak_kib) / 1024.0,
                    static_cast<double>(tsv.peak_kib) / 1024.0);
        std::fflush(stdout);
    }
    if (sizes.size() > 1) {
        std::printf("\n--list time per file, %d against %d hole lists: %.2f\n", sizes.back(), sizes.front(),
                    last_per_file / first_per_file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--launch") return launch(argv + 2);
    if (argc == 2 && std::string(argv[1]) == "--list-floor") return list_floor();
    if (argc < 2) {
        std::fprintf(stderr, "usage: station_bench TOMRIX_BINARY [N ...|--instructions]\n");
        return 2;
    }
    // Each run enters its station: the program by a path from anywhere.
    char* found = realpath(argv[1], nullptr);
    if (found == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    argv[1] = found;
    // Only the instruction count: it alone does not depend on the machine.
    if (argc >= 3 && argc <= 4 && std::string(argv[2]) == "--instructions") {
        print_instruction_figures(argv[1], argc == 4 ? argv[3] : nullptr);
        return 0;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000, 100000};

    std::printf(
        "| hole lists | keys | output | time per file | start-up to first page | bytes per page |"
        " characters per page | bytes / characters | peak RSS | floor per file |"
        " TOMRIX / floor |\n");
    std::printf("|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int n : sizes) {
        int runs = n >= 100000 ? 3 : 5;
        std::string station = make_station(n);
        std::string all_c_keys(static_cast<std::size_t>(n), 'c');
        program_figures all_c =
            best_of(runs, [&] { return run_program(argv[1], station, all_c_keys, review_output::screen); });
        program_figures plain =
            best_of(runs, [&] { return run_program(argv[1], station, all_c_keys, review_output::plain); });
        struct floor_time {
            double seconds;
        };
        double floor = best_of(runs, [&] { return floor_time{run_floor(station)}; }).seconds;
        remove_station(station);

        // Delete and Fake out change the station: a fresh one for each run.
        program_figures mixed = best_of(runs, [&] {
            std::string fresh = make_station(n);
            program_figures figures = run_program(argv[1], fresh, mixed_keys(n), review_output::screen);
            remove_station(fresh);
            return figures;
        });
        struct row {
            const char* keys;
            const char* output;
            const program_figures& figures;
        };
        for (const row& row : {row{"all C", "screen", all_c}, row{"C, D, F mixed", "screen", mixed},
                               row{"all C", "plain lines", plain}}) {
            const program_figures& figures = row.figures;
            double per_page_bytes = static_cast<double>(figures.bytes) / figures.pages;
            double per_page_chars = static_cast<double>(figures.characters) / figures.pages;
            char floor_text[32] = "";
            char ratio_text[32] = "";
            // The floor writes each page's text once, as the screen does.
            if (&figures == &all_c) {
                std::snprintf(floor_text, sizeof floor_text, "%.2f us", floor / n * 1e6);
                std::snprintf(ratio_text, sizeof ratio_text, "%.2f", figures.seconds / floor);
            }
            std::printf("| %d | %s | %s | %.2f us | %.1f ms | %.0f | %.0f | %.3f | %.1f MB | %s | %s |\n", n,
                        row.keys, row.output, figures.seconds / n * 1e6, figures.startup_seconds * 1e3,
                        per_page_bytes, per_page_chars, per_page_bytes / per_page_chars,
                        static_cast<double>(figures.peak_kib) / 1024.0, floor_text, ratio_text);
            if (figures.pages != n) std::printf("(only %d pages of %d were shown)\n", figures.pages, n);
        }
        std::fflush(stdout);
    }
    print_list_table(argv[1], sizes);
    print_instruction_figures(argv[1]);
    print_key_input_figures(argv[1]);
    return 0;
}
