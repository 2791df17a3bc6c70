// A dry run's prediction of the inode flags that make the file system
// refuse a delete (chattr +i, +a). Setting them needs CAP_LINUX_IMMUTABLE,
// which many containers lack, so the unit tests are linked with ioctl
// wrapped (tests/CMakeLists.txt) and the flags are given to the entries
// here; the script-failures suite sets real ones where it can. POSIX only.
// Why the real call is wrapped: the flags are read by the Linux file
// system's own FS_IOC_GETFLAGS on the entry it opened (never through a
// link); a memory file system makes no such call.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <map>
#include <string>
#include <utility>

#include "platform/station_files.h"
#include "program/file_actions.h"
#include "support/memory_output.h"
#include "support/platform_context.h"
#include "support/temp_station.h"

namespace {

// The flags FS_IOC_GETFLAGS reports for a file, by device and inode; -1:
// the file system keeps none (ENOTTY). Files not named go to the system.
std::map<std::pair<dev_t, ino_t>, int> injected_flags;

// Answers FS_IOC_GETFLAGS for a file named in injected_flags; false when
// the real call should answer.
bool answer_injected(int descriptor, unsigned long request, void* argument, int& result) {
    if (request != static_cast<unsigned long>(FS_IOC_GETFLAGS) || injected_flags.empty()) return false;
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return false;
    auto found = injected_flags.find({status.st_dev, status.st_ino});
    if (found == injected_flags.end()) return false;
    if (found->second < 0) {
        errno = ENOTTY;
        result = -1;
    } else {
        *static_cast<int*>(argument) = found->second;
        result = 0;
    }
    return true;
}

}  // namespace

// Every ioctl takes at most one argument, a pointer or a number passed as one.
#define TOMRIX_WRAP_IOCTL(name)                                                    \
    extern "C" int __real_##name(int descriptor, unsigned long request, ...);      \
    extern "C" int __wrap_##name(int descriptor, unsigned long request, ...) {     \
        va_list arguments;                                                         \
        va_start(arguments, request);                                              \
        void* argument = va_arg(arguments, void*);                                 \
        va_end(arguments);                                                         \
        int result = 0;                                                            \
        if (answer_injected(descriptor, request, argument, result)) return result; \
        return __real_##name(descriptor, request, argument);                       \
    }
TOMRIX_WRAP_IOCTL(ioctl)
// A 32-bit build with 64-bit times calls ioctl by this name.
#ifdef __USE_TIME_BITS64
TOMRIX_WRAP_IOCTL(__ioctl_time64)
#endif

namespace {

struct inode_flags : temp_station {
    void TearDown() override {
        injected_flags.clear();
        temp_station::TearDown();
    }
    void inject(const std::string& name, int flags) {
        struct stat status {};
        ASSERT_EQ(stat(name.c_str(), &status), 0) << name;
        injected_flags[{status.st_dev, status.st_ino}] = flags;
    }
};

TEST_F(inode_flags, dry_run_predicts_the_refusal_they_make) {
    constexpr int unsupported = -1;
    struct flags_case {
        const char* name;
        std::map<std::string, int> flags;  // "." is the station directory
        bool fakes_out;
        action_result result;
    };
    const action_result deleted{true, "", "", false};
    const action_result hole_list_refused{false, "Couldn't delete hole file!\n", "permission denied", false};
    // clang-format off
    const flags_case cases[] = {
        {"no flags", {{"1A2F.HOL", 0}, {"1A2F.ACT", 0}, {".", 0}}, false, deleted},
        {"a file system without flags", {{"1A2F.HOL", unsupported}, {".", unsupported}}, false, deleted},
        {"flags that refuse nothing (noatime, nodump)", {{"1A2F.HOL", FS_NOATIME_FL | FS_NODUMP_FL}}, false,
         deleted},
        {"an immutable hole list", {{"1A2F.HOL", FS_IMMUTABLE_FL}}, false, hole_list_refused},
        {"an append-only hole list", {{"1A2F.HOL", FS_APPEND_FL | FS_NOATIME_FL}}, false, hole_list_refused},
        {"an immutable act file", {{"1A2F.ACT", FS_IMMUTABLE_FL}}, false,
         {false, "Couldn't delete .ACT file!\n", "permission denied", true}},
        {"an append-only act file", {{"1A2F.ACT", FS_APPEND_FL}}, false,
         {false, "Couldn't delete .ACT file!\n", "permission denied", true}},
        {"an append-only directory", {{".", FS_APPEND_FL}}, false, hole_list_refused},
        // An immutable directory refuses writing, which is asked of it already.
        {"an immutable directory's flag alone", {{".", FS_IMMUTABLE_FL}}, false, deleted},
        // The dummy is made first and counts; the deletion after it fails.
        {"fake out of an immutable hole list", {{"1A2F.HOL", FS_IMMUTABLE_FL}}, true,
         {true, "Couldn't delete hole file!\n", "permission denied", false}},
        {"fake out in an append-only directory", {{".", FS_APPEND_FL}}, true,
         {true, "Couldn't delete hole file!\n", "permission denied", false}},
        {"fake out of an append-only act file", {{"1A2F.ACT", FS_APPEND_FL}}, true,
         {true, "Couldn't delete .ACT file!\n", "permission denied", true}},
    };
    // clang-format on
    for (const flags_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        injected_flags.clear();
        write("1A2F.HOL", hole_text);
        write("1A2F.ACT", "partial");
        for (const auto& [name, flags] : c.flags) inject(name, flags);
        const std::map<std::string, std::string> before = station_snapshot(".");
        action_files files{"1A2F.HOL", "1A2F.ACT", "1A2F.DL"};
        memory_output output;
        const station_context context = platform_context(text_charset::utf8, output);
        action_result result = c.fakes_out ? fake_out(files, context, action_mode::dry_run)
                                           : delete_hole_and_act(files, context, action_mode::dry_run);
        EXPECT_EQ(result.counted, c.result.counted);
        EXPECT_EQ(result.message, c.result.message);
        EXPECT_EQ(result.reason, c.result.reason);
        EXPECT_EQ(result.act_left, c.result.act_left);
        EXPECT_EQ(station_snapshot("."), before) << "a dry run touched the station";
    }
}

}  // namespace
