// The station's file system over the Win32 API, where the rules have their
// MS-DOS meaning again: the attributes say what a normal and a read-only file
// is, names match in any letter case, and a name is its code page 437 bytes,
// as MS-DOS spelled it.
#include "platform/station_files.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/code_page_437.h"
#include "core/file_failure.h"
#include "core/parked_names.h"
#include "core/short_names.h"

namespace {

// Not a normal file: what an MS-DOS directory search for normal files
// leaves out, and what is not a file of its own.
constexpr DWORD not_normal = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                             FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
constexpr DWORD not_a_file = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

bool is_normal(DWORD attributes) { return (attributes & not_normal) == 0; }

// Why a file with these attributes may not be deleted; deleted when it may.
delete_outcome deletability(DWORD attributes) {
    if (!is_normal(attributes)) return delete_outcome::not_regular;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return delete_outcome::read_only;
    return delete_outcome::deleted;
}

// The system's words for an error, without the closing period and line end.
std::string error_text(DWORD error) {
    char buffer[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error) : text;
}

// A time in 100 ns steps since 1601-01-01 as seconds since 1970-01-01 UTC.
std::int64_t unix_seconds(FILETIME time) {
    std::uint64_t steps = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::int64_t seconds_from_1601_to_1970 = 11644473600;
    return static_cast<std::int64_t>(steps / 10000000) - seconds_from_1601_to_1970;
}

std::wstring wide_name(const std::string& name) {
    std::u16string text = cp437_text(name);
    return {text.begin(), text.end()};
}

// When `file` was last written, in seconds since 1970-01-01 UTC (a FILETIME
// counts 100 ns steps since 1601-01-01); 0 when it cannot be told.
std::int64_t modification_time(HANDLE file) {
    FILETIME written{};
    if (!GetFileTime(file, nullptr, nullptr, &written)) return 0;
    return unix_seconds(written);
}

// The one place the error code is read: every outcome below is made from
// its kind.
struct failed_call {
    file_failure kind;
    DWORD error;  // the code itself, for the system's words
};

failed_call last_failure() {
    DWORD error = GetLastError();
    switch (error) {
        case ERROR_SUCCESS: return {file_failure::none, error};
        case ERROR_FILE_NOT_FOUND: return {file_failure::no_such_file, error};
        case ERROR_PATH_NOT_FOUND: return {file_failure::no_such_path, error};
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return {file_failure::exists, error};
        case ERROR_WRITE_PROTECT: return {file_failure::read_only_file_system, error};
        case ERROR_ACCESS_DENIED: return {file_failure::permission_denied, error};
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return {file_failure::out_of_resources, error};
        case ERROR_NO_MORE_FILES: return {file_failure::no_more_files, error};
        case ERROR_HANDLE_EOF: return {file_failure::end_of_file, error};
        default: return {file_failure::other, error};
    }
}

// The attributes of what `file` refers to when it is on a disk; none for a
// device (an MS-DOS device name such as AUX.HOL, whatever the extension) or
// when they cannot be had.
std::optional<DWORD> disk_attributes(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information)) {
        return std::nullopt;
    }
    return information.dwFileAttributes;
}

// Whether the file open as `file` is spelled on disk exactly as `name`;
// none when that cannot be told. A name is found in any letter case, but
// where a case-sensitive directory (wine's on Linux, say) holds twins such as
// AB.ACT and ab.act, the other spelling belongs to another hole list's page.
std::optional<bool> spelled_as(HANDLE file, const std::wstring& name) {
    // Room for the longest path there is.
    std::vector<char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    if (!GetFileInformationByHandleEx(file, FileNameInfo, buffer.data(), static_cast<DWORD>(buffer.size()))) {
        return std::nullopt;
    }
    const auto* information = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
    std::wstring_view path(information->FileName, information->FileNameLength / sizeof(wchar_t));
    return path.substr(path.find_last_of(L"\\/") + 1) == name;
}

// Opens the entry itself, never what a reparse point leads to.
HANDLE open_entry(const std::string& name, DWORD access, DWORD sharing, DWORD flags = 0) {
    return CreateFileW(wide_name(name).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What is in the way of a dummy file `name`: kept only when it is a file of
// this very spelling.
dummy_outcome existing_dummy(const std::string& name) {
    HANDLE existing = open_entry(name, FILE_READ_ATTRIBUTES, share_all, FILE_FLAG_BACKUP_SEMANTICS);
    if (existing == INVALID_HANDLE_VALUE) return dummy_outcome::failed;
    std::optional<DWORD> attributes = disk_attributes(existing);
    bool kept =
        attributes && (*attributes & not_a_file) == 0 && spelled_as(existing, wide_name(name)) == true;
    CloseHandle(existing);
    return kept ? dummy_outcome::kept : dummy_outcome::not_regular;
}

// The station directory is the process's current directory: every name is
// looked up in it.
class windows_file_system final : public station_file_system {
  public:
    std::optional<std::string> enter_station(const std::string& path) override;
    std::optional<std::string> station_path() override;
    bool station_removed() override;
    station_listing list_station() override;
    delete_outcome delete_file(const std::string& name) override;
    delete_outcome check_delete(const std::string& name) override;
    std::string set_aside_name(const std::string& name) override;
    dummy_outcome make_dummy_file(const std::string& name) override;
    dummy_outcome check_dummy_file(const std::string& name) override;
    std::optional<entry_status> status_of(const std::string& name) override;
    std::vector<parked_file> put_back_parked_files(const std::vector<std::string>& parked, bool act) override;
    std::optional<station_file> open_for_reading(const std::string& name, link_rule links,
                                                 open_failure* failure) override;
    std::optional<std::size_t> read_next(const station_file& file, char* buffer, std::size_t size) override;
    std::optional<std::size_t> read_at(const station_file& file, std::uint64_t offset, char* buffer,
                                       std::size_t size) override;
    void close_file(station_file& file) override;
};

}  // namespace

// In code page 437 bytes, as names are; a character outside the code page
// shows as '?'.
std::optional<std::string> windows_file_system::station_path() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return std::nullopt;
    std::wstring wide(length, L'\0');
    length = GetCurrentDirectoryW(length, wide.data());
    if (length == 0 || length >= wide.size()) return std::nullopt;
    std::string path;
    for (DWORD i = 0; i < length; ++i) {
        std::optional<std::string> code = cp437_bytes(std::u16string(1, static_cast<char16_t>(wide[i])));
        path += code ? *code : "?";
    }
    return path;
}

bool windows_file_system::station_removed() { return false; }

station_listing windows_file_system::list_station() {
    station_listing listing;
    WIN32_FIND_DATAW found{};
    // Every entry, by its long name: a search for *.HOL would also match
    // X.HOLD, and long names through their short aliases.
    HANDLE search = FindFirstFileExW(L"*", FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        failed_call failure = last_failure();
        // No matching file is an empty directory; anything else is a failure.
        if (failure.kind != file_failure::no_such_file) listing.failure = error_text(failure.error);
    } else {
        do {
            const wchar_t* wide = found.cFileName;
            std::u16string text(wide, wide + std::char_traits<wchar_t>::length(wide));
            // A name with a character outside the code page is no MS-DOS name.
            std::optional<std::string> name = cp437_bytes(text);
            if (name && is_short_name(*name))
                add_to_listing(listing, *name, is_normal(found.dwFileAttributes));
        } while (FindNextFileW(search, &found));
        failed_call failure = last_failure();
        FindClose(search);
        if (failure.kind != file_failure::no_more_files) listing.failure = error_text(failure.error);
    }
    finish_listing(listing);
    return listing;
}

namespace {

// The entry open as `file` for deletion, as deletion would find it:
// deleted when it may be deleted.
delete_outcome deletion_check(HANDLE file, const std::string& name) {
    std::optional<DWORD> attributes = disk_attributes(file);
    std::optional<bool> spelled = attributes ? spelled_as(file, wide_name(name)) : std::nullopt;
    if (spelled == false) return delete_outcome::missing;  // only another spelling is there
    return spelled == true ? deletability(*attributes) : delete_outcome::failed;
}

HANDLE open_for_deletion(const std::string& name) {
    return open_entry(name, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

// Why open_for_deletion failed: a directory cannot be opened so at all.
delete_outcome unopened_for_deletion(const std::string& name) {
    failed_call failure = last_failure();
    DWORD attributes = GetFileAttributesW(wide_name(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return delete_outcome::not_regular;
    }
    return delete_outcome_of(failure.kind);
}

}  // namespace

// Opened once, with delete access and without sharing deletion, so that no
// other process can rename or delete the file meanwhile: the file whose
// attributes are checked through the handle is the file deleted through it.
delete_outcome windows_file_system::delete_file(const std::string& name) {
    HANDLE file = open_for_deletion(name);
    if (file == INVALID_HANDLE_VALUE) return unopened_for_deletion(name);
    delete_outcome outcome = deletion_check(file, name);
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (outcome == delete_outcome::deleted &&
        !SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)) {
        outcome = delete_outcome_of(last_failure().kind);
        if (outcome == delete_outcome::missing) outcome = delete_outcome::failed;
    }
    CloseHandle(file);
    return outcome;
}

delete_outcome windows_file_system::check_delete(const std::string& name) {
    HANDLE file = open_for_deletion(name);
    if (file == INVALID_HANDLE_VALUE) return unopened_for_deletion(name);
    delete_outcome outcome = deletion_check(file, name);
    CloseHandle(file);
    return outcome;
}

std::string windows_file_system::set_aside_name(const std::string& name) {
    return private_name(name, static_cast<long>(GetCurrentProcessId()));
}

std::optional<entry_status> windows_file_system::status_of(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide_name(name).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return entry_status{unix_seconds(data.ftLastWriteTime), static_cast<std::int64_t>(size)};
}

// Deletion here never parks a file (it deletes through one open handle), so
// a listing never holds one to put back.
std::vector<parked_file> windows_file_system::put_back_parked_files(const std::vector<std::string>&, bool) {
    return {};
}

dummy_outcome windows_file_system::make_dummy_file(const std::string& name) {
    HANDLE file = CreateFileW(wide_name(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        bool on_disk = GetFileType(file) == FILE_TYPE_DISK;
        CloseHandle(file);
        return on_disk ? dummy_outcome::created : dummy_outcome::failed;
    }
    failed_call failure = last_failure();
    if (failure.kind != file_failure::exists) return dummy_outcome_of(failure.kind);
    return existing_dummy(name);
}

dummy_outcome windows_file_system::check_dummy_file(const std::string& name) {
    DWORD attributes = GetFileAttributesW(wide_name(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return existing_dummy(name);
    failed_call failure = last_failure();
    return failure.kind == file_failure::no_such_file ? dummy_outcome::created
                                                      : dummy_outcome_of(failure.kind);
}

std::optional<station_file> windows_file_system::open_for_reading(const std::string& name, link_rule links,
                                                                  open_failure* failure) {
    DWORD flags = links == link_rule::refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    HANDLE file = CreateFileW(wide_name(name).c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        bool ran_out = last_failure().kind == file_failure::out_of_resources;
        if (failure != nullptr)
            *failure = ran_out ? open_failure::out_of_resources : open_failure::unopenable;
        return std::nullopt;
    }
    station_file opened(*this, reinterpret_cast<std::intptr_t>(file), 0);
    std::optional<DWORD> attributes = disk_attributes(file);
    if (!attributes || (*attributes & not_a_file) != 0) {
        if (failure != nullptr) *failure = open_failure::unopenable;
        return std::nullopt;
    }
    opened.modified = modification_time(file);
    return opened;
}

std::optional<std::size_t> windows_file_system::read_next(const station_file& file, char* buffer,
                                                          std::size_t size) {
    DWORD count = 0;
    auto length = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer, length, &count, nullptr))
        return std::nullopt;
    return count;
}

std::optional<std::size_t> windows_file_system::read_at(const station_file& file, std::uint64_t offset,
                                                        char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        std::uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD count = 0;
        auto length = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer + done, length, &count, &position)) {
            if (last_failure().kind == file_failure::end_of_file) break;
            return std::nullopt;
        }
        if (count == 0) break;
        done += count;
    }
    return done;
}

void windows_file_system::close_file(station_file& file) {
    if (file.handle == station_file::closed) return;
    CloseHandle(reinterpret_cast<HANDLE>(std::exchange(file.handle, station_file::closed)));
}

// A standard handle that is missing when the program starts is given the
// null device: no input (the end of key input) and output that goes nowhere,
// so that no station file can ever stand in for the keyboard or the screen.
// A handle that cannot be given one stays missing: nothing can take its
// place either.
held_descriptors hold_standard_descriptors() {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = GetStdHandle(which);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
        HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (null_device != INVALID_HANDLE_VALUE) SetStdHandle(which, null_device);
    }
    return {true, false};
}

std::optional<std::string> windows_file_system::enter_station(const std::string& path) {
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0) return error_text(last_failure().error);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    if (SetCurrentDirectoryW(wide.c_str()) != 0) return std::nullopt;
    return error_text(last_failure().error);
}

station_file_system& platform_file_system() {
    static windows_file_system files;
    return files;
}
