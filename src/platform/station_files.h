// The station directory's file system as the review sees it: one pass that
// lists it, files opened for reading, deletion that honours read-only files,
// and exclusive creation of dummy files. All names are relative to the
// station directory (the current directory once entered) and used exactly
// as spelled on disk. One implementation per platform (station_files_*.cpp);
// the tests have one held in memory that fails any call on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/file_outcomes.h"
#include "core/parked_files.h"
#include "core/station_listing.h"

struct held_descriptors {
    bool held;  // false: nothing is safe to run
    // Standard output was closed: what the program writes there goes
    // nowhere, and the run must say so. Always false on Windows, where a
    // process started without an output handle (a service, a detached
    // process) has a screen that shows nothing, and runs as before.
    bool output_closed;
};

// Holds each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null, so that no station file opened later can take the keyboard's
// or the screen's place. Call first, in every mode, from main.
held_descriptors hold_standard_descriptors();

// Why a station directory removed while the program is in it can no
// longer be read, as the listing and the later checks say it.
inline constexpr const char* removed_station_reason = "it has been removed";

class station_file_system;

// A file open for reading, owned: closed by the file system that opened it
// when it goes, moved and never copied, so that no handle is closed twice or
// left open.
struct station_file {
    static constexpr std::intptr_t closed = -1;  // no descriptor or handle is ever -1

    station_file_system* owner;
    std::intptr_t handle;
    std::int64_t modified;  // when it was last modified, in seconds since 1970-01-01 UTC

    station_file(station_file_system& opened_by, std::intptr_t opened, std::int64_t modified_at)
        : owner(&opened_by), handle(opened), modified(modified_at) {}
    station_file(station_file&& other) noexcept
        : owner(other.owner), handle(std::exchange(other.handle, closed)), modified(other.modified) {}
    station_file& operator=(station_file&& other) noexcept;
    ~station_file();
};

enum class link_rule { follow, refuse };

enum class open_failure {
    unopenable,        // the file's own state: missing, not a regular file, refused
    out_of_resources,  // the program ran out of descriptors or memory
};

// What an entry itself (never what a link leads to) says of its file.
struct entry_status {
    std::int64_t modified;  // when it was last modified, in seconds since 1970-01-01 UTC
    std::int64_t size;      // in bytes
};

// Every call the program makes on a station's files. Names are as the
// listing spells them.
class station_file_system {
  public:
    virtual ~station_file_system() = default;

    // Makes `path` the station directory (the current directory). None when
    // it was entered; otherwise why not, in the system's words.
    virtual std::optional<std::string> enter_station(const std::string& path) = 0;

    // The station directory's path, as the system spells it; none when it
    // cannot be told.
    virtual std::optional<std::string> station_path() = 0;

    // True when the station directory has been removed (its link count is
    // 0): a file that cannot be opened or deleted there is not the file's
    // fault, and nothing more can be done in it. Always false on Windows,
    // where a directory in use cannot be removed.
    virtual bool station_removed() = 0;

    // The station's files in one pass over its directory; its failure says
    // why when the directory cannot be listed, or its listing fails part way
    // ("no matching file" is an empty listing, not a failure).
    virtual station_listing list_station() = 0;

    // Deletes a regular file. A file whose owner-write bit is clear is
    // read-only and is not deleted (read_only), even for the superuser; nor
    // is anything that is not a regular file (not_regular). The file that is
    // checked is the file that is removed, even when another process renames
    // a file into its place meanwhile.
    virtual delete_outcome delete_file(const std::string& name) = 0;

    // What delete_file(name) would come to, touching nothing: the same
    // checks of the entry, whether the directory may be written, and the
    // inode flags that make the file system refuse (an immutable or
    // append-only file, an append-only directory: permission_denied).
    // deleted: it would be deleted.
    virtual delete_outcome check_delete(const std::string& name) = 0;

    // The visible name beside `name` under which delete_file keeps a file it
    // could not put back: its private name (see private_name).
    virtual std::string set_aside_name(const std::string& name) = 0;

    // Makes an empty file `name` without ever truncating, replacing or
    // writing through an existing one.
    virtual dummy_outcome make_dummy_file(const std::string& name) = 0;

    // What make_dummy_file(name) would come to, touching nothing.
    virtual dummy_outcome check_dummy_file(const std::string& name) = 0;

    // The status of entry `name` itself; none when it cannot be told.
    virtual std::optional<entry_status> status_of(const std::string& name) = 0;

    // Puts back, when `put_back` is set, each parked file (listing.parked)
    // whose process no longer exists, without replacing a file that has its
    // name again (or an earlier parked file that comes back under it).
    // Without `put_back` the fates are what putting back would come to, as
    // far as the entries and the directory tell. Call before this process
    // parks anything: its own id counts as ended. Putting back is safe: a
    // parked file was never checked and removed, so it is exactly what was
    // there before the interrupted run, and the operator can choose again.
    // The Windows build never parks a file.
    virtual std::vector<parked_file> put_back_parked_files(const std::vector<std::string>& parked,
                                                           bool put_back) = 0;

    // Opens a regular file for reading without blocking on FIFOs or devices;
    // with link_rule::refuse never through a symbolic link. None when there
    // is no such file or it is not a regular file; then `failure`, when not
    // null, says which kind of failure it was. The modification time is that
    // of the file opened, from the check that it is a regular file.
    virtual std::optional<station_file> open_for_reading(const std::string& name, link_rule links,
                                                         open_failure* failure) = 0;

    // Reads the next bytes into `buffer`: the count, 0 at the end of the
    // file, none on a read error.
    virtual std::optional<std::size_t> read_next(const station_file& file, char* buffer,
                                                 std::size_t size) = 0;

    // Reads `size` bytes from `offset`: the count, short only at the end of
    // the file; none on a read error.
    virtual std::optional<std::size_t> read_at(const station_file& file, std::uint64_t offset, char* buffer,
                                               std::size_t size) = 0;

    // Closes `file` now, before its owner goes; nothing when it is closed.
    virtual void close_file(station_file& file) = 0;
};

// The platform's file system: the one main hands down.
station_file_system& platform_file_system();
