// Windows only: the program started without standard handles, as a service
// or a detached process may start it. No input handle is the end of key
// input (Q), no output handle a screen that shows nothing; neither can make
// the program touch a file the keys did not choose.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/tally_rows.h"
#include "support/temp_station.h"

namespace {

// tomrix.exe beside the folder of this test binary.
std::wstring program_path() {
    wchar_t own[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"" TOMRIX_BINARY_FROM_TESTS;
}

HANDLE inheritable_file(const std::string& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    std::wstring wide(name.begin(), name.end());
    return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the program in the current directory, detached from any console,
// with the given standard handles (null: none); its exit code.
DWORD run_with_handles(HANDLE input, HANDLE output) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = nullptr;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + program_path() + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start the program: error " << GetLastError();
        return ~0u;
    }
    DWORD code = ~0u;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct handles_case {
    const char* name;
    const char* keys;  // a file of keys as standard input; null: no input handle
    bool output;       // output into a file; false: no output handle
    std::map<std::string, std::string> files_after;
};

using missing_handles = temp_station;

TEST_F(missing_handles, are_no_keys_and_no_screen) {
    const std::map<std::string, std::string> untouched{{"1.HOL", hole_text}, {"1.ACT", "data"}};
    // clang-format off
    const handles_case cases[] = {
        {"no input, no output", nullptr, false, untouched},
        {"no input", nullptr, true, untouched},
        {"no output, F from a file", "f", false, {{"1.DL", ""}}},
        {"no output, D from a file", "d", false, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_station();
        write("1.HOL", hole_text);
        write("1.ACT", "data");
        // Kept out of the station: its listing must not see them.
        std::string keys_file = dir + ".keys";
        std::string output_file = dir + ".out";
        write_whole_file(keys_file, c.keys ? c.keys : "");
        HANDLE input = c.keys ? inheritable_file(keys_file, GENERIC_READ, OPEN_EXISTING) : nullptr;
        HANDLE output = c.output ? inheritable_file(output_file, GENERIC_WRITE, CREATE_ALWAYS) : nullptr;
        EXPECT_EQ(run_with_handles(input, output), 0u);
        if (input) CloseHandle(input);
        if (output) CloseHandle(output);
        if (c.output) {
            EXPECT_NE(read_whole_file(output_file).find(tally_line(tally::continued, 0)), std::string::npos);
        }
        std::map<std::string, std::string> after;
        for (const std::string& name : names()) after[name] = read(name);
        EXPECT_EQ(after, c.files_after);
        DeleteFileA(keys_file.c_str());
        DeleteFileA(output_file.c_str());
    }
}

}  // namespace
