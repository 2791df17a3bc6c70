// Failures of the built program that must say why and never look like
// success: rights an operator's account lacks, a read-only mount, a
// squatted private name, running out of descriptors; and files an
// interrupted run left parked, said in every mode and put back by a run
// that acts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "support/made_locale.h"
#include "support/program_run.h"
#include "support/program_under_test.h"
#include "support/tally_rows.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

struct shell_result {
    int status = -1;
    std::string output;  // standard output and standard error, as they came
};

shell_result run_shell(const std::string& command) {
    shell_result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string binary() { return TOMRIX_BINARY; }

// Each line of `lines` after "tomrix: ", as the modes that write no screen
// say them on standard error.
std::string said_by_tomrix(const std::string& lines) {
    std::string said;
    for (std::size_t start = 0; start < lines.size();) {
        std::size_t end = std::min(lines.find('\n', start), lines.size() - 1) + 1;
        said += "tomrix: " + lines.substr(start, end - start);
        start = end;
    }
    return said;
}

using script_failures = temp_station;

// As the superuser every directory can be read and written: these rows run
// as the unprivileged user nobody.
TEST_F(script_failures, rights_the_user_lacks_are_said_with_the_reason) {
    struct rights_case {
        const char* name;
        mode_t directory_mode;
        std::vector<std::string> arguments;
        int status;
        std::string output;
        std::string errors;
        bool with_parked = false;  // a hole list parked by an ended run, laid out for this row
    };
    std::optional<long> ended = ended_process_id();
    ASSERT_TRUE(ended.has_value());
    const std::string parked = "2B04.HOL.tomrix-" + std::to_string(*ended);
    const std::string not_put_back = said_by_tomrix(
        parked + ": left by an interrupted run; it could not be put back as 2B04.HOL (Permission denied)\n");
    const std::string none_old = "tomrix: no hole list is older than 30 days\n";
    // The review says it on its screen, as it is; the other modes after "tomrix: ".
    const std::string unlisted = "Can't read the station directory: Permission denied\n";
    const std::string said_unlisted = said_by_tomrix(unlisted);
    const std::string no_delete = "tomrix: 1A2F.HOL: Couldn't delete hole file! (permission denied)\n";
    const std::string no_dummy = "tomrix: 1A2F.HOL: Couldn't create fake .DL file! (permission denied)\n";
    // clang-format off
    const rights_case cases[] = {
        {"report of a directory entered, not listed", 0711, {"--list"}, 1, "", said_unlisted},
        {"delete there", 0711, {"--delete", "1A2F"}, 1, "", said_unlisted},
        {"fake out by age there", 0711, {"--fake-out", "--older-than=0"}, 1, "", said_unlisted},
        {"dry run there", 0711, {"--delete", "-n", "1A2F"}, 1, "", said_unlisted},
        {"delete in a directory not writable", 0755, {"--delete", "1A2F"}, 1, "1A2F.HOL: not deleted\n", no_delete},
        {"its dry run", 0755, {"--delete", "-n", "1A2F"}, 1, "1A2F.HOL: would not delete\n", no_delete},
        {"fake out there", 0755, {"--fake-out", "1A2F"}, 1, "1A2F.HOL: not faked out\n", no_dummy},
        {"its dry run", 0755, {"--fake-out", "--dry-run", "1A2F"}, 1, "1A2F.HOL: would not fake out\n", no_dummy},
        // Sticky: only the owner of a file or of the directory may remove it.
        {"delete another's file in a sticky directory", 01777, {"--delete", "1A2F"}, 1, "1A2F.HOL: not deleted\n",
         no_delete},
        {"its dry run", 01777, {"--delete", "-n", "1A2F"}, 1, "1A2F.HOL: would not delete\n", no_delete},
        {"fake out's dry run there", 01777, {"--fake-out", "-n", "1A2F"}, 1,
         "1A2F.HOL: would fake out, not all deleted\n", no_delete},
        // It is new, so the age selects nothing, and says so.
        {"a parked file that cannot be put back", 0755, {"--delete", "--older-than=30"}, 1, "",
         not_put_back + none_old, true},
        {"its dry run", 0755, {"--delete", "-n", "--older-than=30"}, 1, "", not_put_back + none_old, true},
    };
    // clang-format on
    write("1A2F.HOL", hole_text);
    write("PG.DIR", "");
    const std::map<std::string, std::string> before = station_snapshot(".");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.with_parked) write(parked, hole_text);
        ASSERT_EQ(chmod(dir.c_str(), c.directory_mode), 0);
        run_options options;
        options.arguments = c.arguments;
        options.unprivileged = true;
        program_result result = run_with_keys(binary(), dir, "", options);
        ASSERT_NE(result.exit_status, 126) << "could not become an unprivileged user";
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.errors, c.errors);
        chmod(dir.c_str(), 0755);
        if (c.with_parked) {
            EXPECT_EQ(std::remove(parked.c_str()), 0) << "the parked file moved";
        }
        EXPECT_EQ(station_snapshot("."), before) << "the station changed";
    }

    // The review says it where the message of an empty station would stand.
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
    run_options options;
    options.unprivileged = true;
    program_result review = run_with_keys(binary(), dir, "c", options);
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(review.exit_status, 1);
    // As plain lines: the first line of the window, under the title's empty line.
    EXPECT_NE(review.output.find(plain_line("LICENSE.") + plain_line("") +
                                 plain_line(unlisted.substr(0, unlisted.size() - 1))),
              std::string::npos)
        << review.output;
    EXPECT_EQ(review.output.find("No partially downloaded files exist."), std::string::npos);

    // A hole list the user may not read is that file's own state: a row.
    ASSERT_EQ(chmod("1A2F.HOL", 0), 0);
    options.arguments = {"--list", "--format=tsv"};
    program_result report = run_with_keys(binary(), dir, "", options);
    EXPECT_EQ(report.exit_status, 0) << report.errors;
    EXPECT_NE(report.output.find("\tunreadable\t"), std::string::npos) << report.output;
}

// Descriptors run out (prlimit --nofile): the report fails and says why;
// no row claims that a file is unreadable. At the smallest limit that the
// program starts under, the listing and PG.DIR can have a descriptor and no
// hole list can; one more lets every row be read.
TEST_F(script_failures, running_out_of_descriptors_fails_the_report) {
    write("1A2F.HOL", hole_text);
    write("2B04.HOL", hole_text);
    write("PG.DIR", "");
    run_options options;
    options.arguments = {"--list", "--format=tsv"};
    program_result starved;
    for (options.open_file_limit = 3; options.open_file_limit < 64; ++options.open_file_limit) {
        starved = run_with_keys(binary(), dir, "", options);
        if (starved.exit_status != 127) break;  // the loader found no descriptor
    }
    EXPECT_EQ(starved.exit_status, 1);
    // The first line: a sanitizer's leak check, short of descriptors too,
    // may add its own after it.
    EXPECT_EQ(starved.errors.substr(0, starved.errors.find('\n') + 1),
              "tomrix: 1A2F.HOL: can't open it: the program ran out of file descriptors or memory\n");
    EXPECT_EQ(starved.output.find("unreadable"), std::string::npos) << starved.output;

    ++options.open_file_limit;
    program_result enough = run_with_keys(binary(), dir, "", options);
    EXPECT_EQ(enough.exit_status, 0) << enough.errors;
    EXPECT_EQ(enough.output.find("unreadable"), std::string::npos) << enough.output;
}

// Memory runs out (the test build's operator new refuses any request of 64
// KiB or more; the listing of a station of 4,000 hole lists makes one): the
// run says so and ends with status 1, having touched nothing.
TEST_F(script_failures, running_out_of_memory_is_said) {
    for (int number = 1; number <= 4000; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "%X.HOL", number);
        write(name, hole_text);
    }
    const std::map<std::string, std::string> before = station_snapshot(".");
    setenv("TOMRIX_TEST_ALLOCATION_LIMIT", "65536", 1);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--list"},
                                                      {"--list", "--format=json"},
                                                      {"--fake-out", "--older-than=0"}}) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        program_result result = run_with_arguments(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, arguments);
        EXPECT_EQ(result.exit_status, 1) << "signal " << result.signal;
        EXPECT_EQ(result.errors, "tomrix: out of memory\n");
    }
    unsetenv("TOMRIX_TEST_ALLOCATION_LIMIT");
    EXPECT_EQ(station_snapshot("."), before);
    // Without the limit the same program reports the station.
    EXPECT_EQ(run_with_arguments(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, {"--list"}).exit_status, 0);
}

// Where a run's standard output goes in write_failure_run.
enum class output_to { full_disk, closed_pipe };

struct write_failure_result {
    int status = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string errors;
};

// Runs `binary` in `dir` with `arguments`, keys from a pipe, standard
// output on /dev/full or on a pipe whose reading end is closed before the
// program starts (SIGPIPE ignored, or at its default), standard error
// read.
write_failure_result write_failure_run(const std::string& dir, const std::vector<std::string>& arguments,
                                       const std::string& keys, output_to output, bool sigpipe_ignored) {
    int key_pipe[2], output_pipe[2], error_pipe[2];
    if (pipe(key_pipe) != 0 || pipe(output_pipe) != 0 || pipe(error_pipe) != 0) return {};
    close(output_pipe[0]);  // nobody reads what it writes
    pid_t child = fork();
    if (child == 0) {
        int out = output == output_to::full_disk ? open("/dev/full", O_WRONLY) : output_pipe[1];
        dup2(key_pipe[0], 0);
        dup2(out, 1);
        dup2(error_pipe[1], 2);
        for (int fd : {key_pipe[0], key_pipe[1], output_pipe[1], error_pipe[0], error_pipe[1]}) close(fd);
        signal(SIGPIPE, sigpipe_ignored ? SIG_IGN : SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(TOMRIX_BINARY)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(TOMRIX_BINARY, argv.data());
        _exit(127);
    }
    close(key_pipe[0]);
    close(output_pipe[1]);
    close(error_pipe[1]);
    signal(SIGPIPE, SIG_IGN);  // the keys may find the program gone
    [[maybe_unused]] ssize_t sent = write(key_pipe[1], keys.data(), keys.size());
    close(key_pipe[1]);
    write_failure_result result;
    char buffer[4096];
    for (ssize_t n; (n = read(error_pipe[0], buffer, sizeof buffer)) > 0;) result.errors.append(buffer, n);
    close(error_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Output that cannot be written ends every mode with the reason and status
// 1: the actions first finish every file, the report stops, and a scripted
// review stops before its next key acts. With SIGPIPE at its default the
// signal ends the run at the next line, before the next file is touched.
TEST_F(script_failures, output_that_cannot_be_written_is_said_with_its_reason) {
    struct write_case {
        const char* name;
        std::vector<std::string> arguments;
        std::string keys;
        output_to output;
        bool sigpipe_ignored;
        int status;  // -1: ended by SIGPIPE
        std::string errors;
        std::set<std::string> files_after;
    };
    const std::string full = "tomrix: write error: No space left on device\n";
    const std::string broken = "tomrix: write error: Broken pipe\n";
    const std::set<std::string> untouched{"1A.HOL", "1A.ACT", "2B.HOL", "PG.DIR"};
    const std::set<std::string> both_faked_out{"1A.DL", "2B.DL", "PG.DIR"};
    // clang-format off
    const write_case cases[] = {
        {"fake out: every file, then the reason", {"--fake-out", "1A", "2B"}, "", output_to::full_disk, false, 1,
         full, both_faked_out},
        {"fake out by age into a closed pipe", {"--fake-out", "--older-than=0"}, "", output_to::closed_pipe, true, 1,
         broken, both_faked_out},
        {"delete, a failure among them", {"--delete", "1A", "FFFF", "2B"}, "", output_to::full_disk, false, 1,
         "tomrix: FFFF: no such hole list; nothing done\n" + full, {"PG.DIR"}},
        {"a dry run", {"--delete", "-n", "1A"}, "", output_to::closed_pipe, true, 1, broken, untouched},
        {"quiet writes nothing that could fail", {"--fake-out", "-q", "1A", "2B"}, "", output_to::full_disk, false,
         0, "", both_faked_out},
        {"SIGPIPE at its default: the first line ends the run", {"--fake-out", "1A", "2B"}, "",
         output_to::closed_pipe, false, -1, "", {"1A.DL", "2B.HOL", "PG.DIR"}},
        {"the report", {"--list", "--format=tsv"}, "", output_to::full_disk, false, 1, full, untouched},
        {"the help", {"--help"}, "", output_to::closed_pipe, true, 1, broken, untouched},
        {"a scripted review: no key acts", {}, "dd", output_to::full_disk, false, 1, full, untouched},
        {"a scripted review into a closed pipe", {}, "cdcq", output_to::closed_pipe, true, 1, broken, untouched},
    };
    // clang-format on
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        write("1A.HOL", hole_text);
        write("1A.ACT", "partial");
        write("2B.HOL", hole_text);
        write("PG.DIR", "");
        // A minute old, so that --older-than=0 selects both.
        timespec minute_ago[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
        for (const char* name : {"1A.HOL", "2B.HOL"}) utimensat(AT_FDCWD, name, minute_ago, 0);
        write_failure_result result =
            write_failure_run(dir, c.arguments, c.keys, c.output, c.sigpipe_ignored);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.signal, c.status == -1 ? SIGPIPE : 0);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(names(), c.files_after);
    }
}

// Memory runs out at each allocation of a three-file run in turn (the test
// build fails the Nth request and every one after it, N = 1, 2, ...): a run
// that ends so has said every file it finished, and left the file in hand
// whole or as the next report shows it; the next run finishes the rest.
TEST_F(script_failures, running_out_of_memory_at_any_allocation_loses_nothing) {
    const std::vector<std::string> bases = {"1A", "2B", "3C"};
    for (const char* action : {"--fake-out", "--delete"}) {
        SCOPED_TRACE(action);
        bool fakes_out = std::string(action) == "--fake-out";
        int runs_out = 0;
        bool completed = false;
        for (int failing = 1; failing < 5000 && !completed; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing));
            clear_station();
            for (const std::string& base : bases) {
                write(base + ".HOL", hole_text);
                write(base + ".ACT", "partial");
            }
            write("PG.DIR", "");
            setenv("TOMRIX_TEST_ALLOCATION_FAILS_FROM", std::to_string(failing).c_str(), 1);
            program_result run =
                run_with_arguments(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, {action, "1A", "2B", "3C"});
            unsetenv("TOMRIX_TEST_ALLOCATION_FAILS_FROM");
            bool ran_out = run.errors == "tomrix: out of memory\n";
            // Past the run's last allocation: it is done in full.
            completed = run.exit_status == 0 && run.errors.empty();
            runs_out += ran_out;
            // Before main the C++ runtime itself gives up (abort): nothing
            // has been touched yet.
            bool before_main = run.signal == SIGABRT && run.output.empty();
            EXPECT_TRUE(completed || (ran_out && run.exit_status == 1) || before_main)
                << "status " << run.exit_status << ", signal " << run.signal << "\n"
                << run.errors;
            program_result report = run_with_arguments(TOMRIX_BINARY, dir, {"--list", "--format=tsv"});
            std::vector<std::string> left;
            for (const std::string& base : bases) {
                SCOPED_TRACE(base);
                bool hole = exists(base + ".HOL"), act = exists(base + ".ACT"), dummy = exists(base + ".DL");
                bool done = !hole && !act && dummy == fakes_out;
                bool named = run.output.find(base + ".HOL: " + (fakes_out ? "faked out\n" : "deleted\n")) !=
                             std::string::npos;
                bool untouched = hole && act && !dummy;
                bool reported = report.output.find("\n" + base + ".HOL\t") != std::string::npos ||
                                report.errors.find(base + ".HOL.tomrix-") != std::string::npos ||
                                report.errors.find(base + ".ACT.tomrix-") != std::string::npos;
                EXPECT_EQ(named, done) << run.output;
                EXPECT_TRUE(untouched || done || reported) << "lost: " << base << "\n"
                                                           << run.output << report.output;
                if (!done) left.push_back(base);
            }
            // The next run puts back what was parked and finishes the rest.
            if (left.empty()) continue;
            std::vector<std::string> again = {action, "--"};
            again.insert(again.end(), left.begin(), left.end());
            program_result next = run_with_arguments(TOMRIX_BINARY, dir, again);
            EXPECT_EQ(next.exit_status, 0) << next.output << next.errors;
            std::set<std::string> finished{"PG.DIR"};
            if (fakes_out) finished.insert({"1A.DL", "2B.DL", "3C.DL"});
            EXPECT_EQ(names(), finished);
        }
        EXPECT_TRUE(completed) << "the run never got past its allocations";
        EXPECT_GT(runs_out, 0);
    }
}

// An act file left without its hole list, deleted when named: memory
// running out at any allocation after it is gone still leaves its line
// said (nothing would report it again).
TEST_F(script_failures, running_out_of_memory_after_a_lone_act_file_goes_says_it) {
    bool completed = false;
    for (int failing = 1; failing < 5000 && !completed; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing));
        clear_station();
        write("4D.ACT", "partial");
        write("1A.HOL", hole_text);
        write("PG.DIR", "");
        setenv("TOMRIX_TEST_ALLOCATION_FAILS_FROM", std::to_string(failing).c_str(), 1);
        program_result run =
            run_with_arguments(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, {"--delete", "4D.ACT", "1A"});
        unsetenv("TOMRIX_TEST_ALLOCATION_FAILS_FROM");
        completed = run.exit_status == 0 && run.errors.empty();
        bool named =
            run.output.find("4D.ACT: deleted (its hole list was already gone)\n") != std::string::npos;
        EXPECT_EQ(named, !exists("4D.ACT")) << run.output << run.errors;
    }
    EXPECT_TRUE(completed) << "the run never got past its allocations";
}

// Memory running out anywhere in main is said, with status 1: only an
// allocation before main makes the C++ runtime give up (abort), and which
// ones those are does not depend on the locale. A codeset whose name is
// longer than a short string holds (MAC-CENTRALEUROPE: 16 letters once '-'
// and '_' are dropped) is read with an allocation of its own, as main
// starts, in the report and the review alike.
TEST_F(script_failures, running_out_of_memory_as_the_locale_is_read_is_said) {
    std::string why_not;
    // A name without a codeset part: the C library would look for the
    // codeset's normalised spelling.
    std::optional<made_locale> long_codeset =
        make_locale("maccentraleurope", "en_US", "MAC-CENTRALEUROPE", why_not);
    if (!long_codeset) GTEST_SKIP() << why_not;
    setenv("LOCPATH", long_codeset->locpath.c_str(), 1);
    ASSERT_EQ(run_shell("LC_ALL=" + long_codeset->name + " locale charmap").output, "MAC_CENTRALEUROPE\n");
    write("1A.HOL", hole_text);
    write("PG.DIR", "");
    // The allocations (numbered from 1) at which a run aborts, up to the
    // first run that gets past all of its allocations.
    auto aborting = [&](const std::string& locale, const std::vector<std::string>& arguments,
                        const std::string& keys) {
        std::vector<int> aborted;
        bool completed = false;
        for (int failing = 1; failing < 5000 && !completed; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing));
            setenv("TOMRIX_TEST_ALLOCATION_FAILS_FROM", std::to_string(failing).c_str(), 1);
            program_result run = run_with_keys(TOMRIX_ALLOCATION_LIMITED_BINARY, dir, keys,
                                               {.arguments = arguments, .locale = locale});
            unsetenv("TOMRIX_TEST_ALLOCATION_FAILS_FROM");
            completed = run.exit_status == 0 && run.errors.empty();
            if (run.signal == SIGABRT) {
                aborted.push_back(failing);
            } else if (!completed) {
                EXPECT_EQ(run.exit_status, 1) << "signal " << run.signal;
                EXPECT_EQ(run.errors, "tomrix: out of memory\n");
            }
        }
        EXPECT_TRUE(completed) << "the run never got past its allocations";
        return aborted;
    };
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--list"}, {}}) {
        SCOPED_TRACE(arguments.empty() ? "the review" : "the report");
        std::string keys = arguments.empty() ? "q" : "";
        std::vector<int> before_main = aborting("C", arguments, keys);
        EXPECT_EQ(aborting(long_codeset->name, arguments, keys), before_main);
    }
    unsetenv("LOCPATH");
}

// The station directory removed while the program is in it lists as
// empty; it is not an empty station, in any mode.
TEST_F(script_failures, removed_station_directory_is_a_listing_failure) {
    std::string in_removed =
        "cd '" + dir + "' && mkdir GONE && cd GONE && rmdir ../GONE && '" + binary() + "' ";
    for (const char* arguments : {"--list", "--fake-out --older-than=0", "--delete -n --older-than=0"}) {
        SCOPED_TRACE(arguments);
        shell_result result = run_shell(in_removed + arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "tomrix: Can't read the station directory: it has been removed\n");
    }
}

// A read-only mount refuses even the superuser: the dry run asks the
// directory, as the real run learns from the file system.
TEST_F(script_failures, read_only_file_system_is_named) {
    ASSERT_EQ(mkdir("MOUNT", 0755), 0);
    std::string mount = dir + "/MOUNT";
    std::string command = "unshare -m sh -c 'mount -t tmpfs tmpfs \"" + mount + "\" && printf x > \"" +
                          mount + "/1A2F.HOL\" && mount -o remount,ro \"" + mount +
                          "\" && echo mounted && \"" + binary() + "\" -C \"" + mount +
                          "\" --delete -n 1A2F; echo \"status $?\"; \"" + binary() + "\" -C \"" + mount +
                          "\" --fake-out 1A2F; echo \"status $?\"'";
    shell_result result = run_shell(command);
    if (result.output.rfind("mounted\n", 0) != 0)
        GTEST_SKIP() << "no read-only mount to be had here: " << result.output;
    EXPECT_EQ(result.output,
              "mounted\n"
              "tomrix: 1A2F.HOL: Couldn't delete hole file! (read-only file system)\n"
              "1A2F.HOL: would not delete\n"
              "status 1\n"
              "tomrix: 1A2F.HOL: Couldn't create fake .DL file! (read-only file system)\n"
              "1A2F.HOL: not faked out\n"
              "status 1\n");
}

// The private name a run parks a file under is its own process id's; a
// shell that becomes the program knows it beforehand.
TEST_F(script_failures, squatted_private_name_is_named) {
    write("1A2F.HOL", hole_text);
    shell_result result =
        run_shell("cd '" + dir + "' && mkdir 1A2F.HOL.tomrix-$$ && exec '" + binary() + "' --delete 1A2F");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              "tomrix: 1A2F.HOL: Couldn't delete hole file! (another file holds the private name)\n"
              "1A2F.HOL: not deleted\n");
    EXPECT_EQ(read("1A2F.HOL"), hole_text);
}

// Another user's run may not be signalled: kill(PID, 0) says EPERM, not
// ESRCH, and the run lives. Its parked file stays, even where the directory
// lets this user rename it. Process 1 always runs, here not as nobody.
TEST_F(script_failures, another_users_live_run_keeps_its_parked_file) {
    struct stat init {};
    ASSERT_EQ(stat("/proc/1", &init), 0) << "no process 1 to be seen";
    if (init.st_uid == 65534) GTEST_SKIP() << "process 1 runs as nobody here";
    const std::string parked = "1A2F.HOL.tomrix-1";
    write(parked, hole_text);
    write("PG.DIR", "");
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    run_options options;
    options.arguments = {"--delete", "--older-than=30"};
    options.unprivileged = true;
    program_result result = run_with_keys(binary(), dir, "", options);
    chmod(dir.c_str(), 0755);
    ASSERT_NE(result.exit_status, 126) << "could not become an unprivileged user";
    EXPECT_EQ(result.errors, "tomrix: " + parked +
                                 ": its process 1 still runs; left until it ends\n"
                                 "tomrix: no hole list is older than 30 days\n");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(names(), (std::set<std::string>{parked, "PG.DIR"}));
}

// Immutable and append-only files (chattr +i, +a) and an append-only
// directory: the file system refuses to rename or remove their entries,
// even for the superuser. The dry run says what the real run then does.
// The flags are cleared whatever a row did, or the station could not be
// removed.
struct inode_flags_run : temp_station {
    void TearDown() override {
        run_shell("chattr -R -i -a '" + dir + "'");
        temp_station::TearDown();
    }
};

// The review's page says why the file system refused, as --delete does.
TEST_F(inode_flags_run, the_page_says_why_an_immutable_hole_list_stays) {
    write("1A2F.HOL", hole_text);
    write("PG.DIR", "");
    shell_result set = run_shell("chattr +i '" + dir + "/1A2F.HOL'");
    if (set.status != 0) GTEST_SKIP() << "chattr cannot set +i here: " << set.output;
    program_result review = run_with_keys(binary(), dir, "dx");
    EXPECT_EQ(review.exit_status, 0);
    EXPECT_NE(review.output.find(plain_line("Couldn't delete hole file! (permission denied)")),
              std::string::npos)
        << review.output;
    EXPECT_NE(review.output.find("Failed:      1 (D or F could not finish)"), std::string::npos)
        << review.output;
    EXPECT_TRUE(exists("1A2F.HOL"));
}

TEST_F(inode_flags_run, dry_run_says_what_the_flags_refuse) {
    struct flags_case {
        const char* name;
        const char* flagged;  // "." is the station directory
        const char* flag;
        const char* action;
        std::string dry_output;
        std::string output;
        std::string errors;
    };
    const std::string hole_list_refused =
        "tomrix: 1A2F.HOL: Couldn't delete hole file! (permission denied)\n";
    const std::string act_refused = "tomrix: 1A2F.HOL: Couldn't delete .ACT file! (permission denied)\n";
    // clang-format off
    const flags_case cases[] = {
        {"an immutable hole list", "1A2F.HOL", "+i", "--delete", "1A2F.HOL: would not delete\n",
         "1A2F.HOL: not deleted\n", hole_list_refused},
        {"its fake out", "1A2F.HOL", "+i", "--fake-out", "1A2F.HOL: would fake out, not all deleted\n",
         "1A2F.HOL: faked out, not all deleted\n", hole_list_refused},
        {"an append-only act file", "1A2F.ACT", "+a", "--delete",
         "1A2F.HOL: would delete; 1A2F.ACT would not be deleted (permission denied)\n",
         "1A2F.HOL: deleted; 1A2F.ACT not deleted (permission denied)\n", act_refused},
        {"its fake out", "1A2F.ACT", "+a", "--fake-out", "1A2F.HOL: would fake out, not all deleted\n",
         "1A2F.HOL: faked out, not all deleted\n", act_refused},
        {"an append-only directory", ".", "+a", "--fake-out", "1A2F.HOL: would fake out, not all deleted\n",
         "1A2F.HOL: faked out, not all deleted\n", hole_list_refused},
    };
    // clang-format on
    for (const flags_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_shell("chattr -R -i -a '" + dir + "'");
        clear_station();
        write("1A2F.HOL", hole_text);
        write("1A2F.ACT", "partial");
        write("PG.DIR", "");
        shell_result set = run_shell("chattr " + std::string(c.flag) + " '" + dir + "/" + c.flagged + "'");
        if (set.status != 0) GTEST_SKIP() << "chattr cannot set " << c.flag << " here: " << set.output;
        const std::map<std::string, std::string> before = station_snapshot(".");
        program_result dry = run_with_arguments(binary(), dir, {c.action, "-n", "--", "1A2F"});
        EXPECT_EQ(dry.exit_status, 1);
        EXPECT_EQ(dry.output, c.dry_output);
        EXPECT_EQ(dry.errors, c.errors);
        EXPECT_EQ(station_snapshot("."), before) << "the dry run touched the station";
        program_result real = run_with_arguments(binary(), dir, {c.action, "--", "1A2F"});
        EXPECT_EQ(real.exit_status, 1);
        EXPECT_EQ(real.output, c.output);
        EXPECT_EQ(real.errors, c.errors);
        EXPECT_EQ(exists(c.flagged), true);
    }
}

// What a killed run left parked: said by a look, put back by a run that
// acts, left while its process may still run or its name is taken again.
TEST_F(script_failures, parked_files_are_said_and_put_back) {
    std::optional<long> ended = ended_process_id();
    ASSERT_TRUE(ended.has_value());
    std::string dead = "1A2F.HOL.tomrix-" + std::to_string(*ended);
    std::string live = "2B04.HOL.tomrix-" + std::to_string(getpid());
    std::string taken = "3C15.HOL.tomrix-" + std::to_string(*ended);
    auto lay_out = [&] {
        clear_station();
        write(dead, hole_text);
        write(live, hole_text);
        write(taken, "parked");
        write("3C15.HOL", hole_text);
        write("PG.DIR", "");
    };
    const std::string live_line =
        live + ": its process " + std::to_string(getpid()) + " still runs; left until it ends\n";
    const std::string taken_line =
        taken + ": left by an interrupted run; 3C15.HOL exists again, so it stays\n";
    const std::string put_back = "Put back 1A2F.HOL, left by an interrupted run.\n";
    const std::string said =
        dead + ": left by an interrupted run; a run that acts puts it back as 1A2F.HOL\n";

    lay_out();
    const std::map<std::string, std::string> before = station_snapshot(".");
    program_result report = run_with_arguments(binary(), dir, {"--list", "--format=tsv"});
    EXPECT_EQ(report.errors, said_by_tomrix(said + live_line + taken_line));
    EXPECT_EQ(report.exit_status, 0);
    program_result dry = run_with_arguments(binary(), dir, {"--fake-out", "-n", "1A2F"});
    // The dry run previews the run that acts, which puts 1A2F.HOL back first.
    EXPECT_EQ(dry.errors, said_by_tomrix(said + live_line + taken_line));
    EXPECT_EQ(dry.output, "1A2F.HOL: would fake out\n");
    EXPECT_EQ(dry.exit_status, 0);
    EXPECT_EQ(station_snapshot("."), before) << "a look put something back";

    program_result acted = run_with_arguments(binary(), dir, {"--fake-out", "1A2F"});
    EXPECT_EQ(acted.errors, said_by_tomrix(put_back + live_line + taken_line));
    EXPECT_EQ(acted.output, "1A2F.HOL: faked out\n");
    EXPECT_EQ(acted.exit_status, 0);
    EXPECT_EQ(names(), (std::set<std::string>{"1A2F.DL", live, taken, "3C15.HOL", "PG.DIR"}));

    // The review puts back first, reviews what came back, and says so
    // below the tally.
    lay_out();
    program_result review = run_with_keys(binary(), dir, "cc");
    EXPECT_EQ(review.exit_status, 0);
    std::erase(review.output, '\r');
    EXPECT_NE(review.output.find("File Number: 1A2F"), std::string::npos);
    std::size_t summary = review.output.find(tally_line(tally::faked_out, 0));
    ASSERT_NE(summary, std::string::npos) << review.output;
    EXPECT_NE(review.output.find(put_back, summary), std::string::npos) << review.output;
    EXPECT_NE(review.output.find(taken + ": left by an interrupted run;", summary), std::string::npos)
        << review.output;
    EXPECT_EQ(read("1A2F.HOL"), hole_text);
    EXPECT_EQ(read(taken), "parked");
}

}  // namespace
