// A station's file system held in memory, for the in-process tests: laid
// out by a few calls, it behaves as the Linux one does as far as the
// program can tell, records what was done, and fails any call on demand, so
// that a failure at any step is a row of a table on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/file_failure.h"
#include "platform/station_files.h"

// The calls of station_file_system, for choosing which one fails.
enum class file_call {
    enter_station,
    station_path,
    station_removed,
    list_station,
    delete_file,
    check_delete,
    make_dummy_file,
    check_dummy_file,
    status_of,
    put_back,  // one parked file's rename back (put_back_parked_files with put_back)
    open_for_reading,
    read_next,
    read_at,
};

// One call made to fail: the call of kind `call` on `name` (a read's name
// is the name its file was opened by; any name when empty) that is the
// `nth` such call (counted from 1; every one when 0). It returns, in place
// of doing anything, what a call of its kind returns when it fails: the
// outcome given with `returning` (failed, unopenable when none is), the
// reason given with `because` for a listing, entering, or putting back
// (parked_fate::failed); none for station_path, status_of and the reads;
// true for station_removed. Or, with `removing_station`, it does not fail:
// the station is removed as the call begins, and the call does its work in
// the removed station.
struct injected_failure {
    explicit injected_failure(file_call failing, std::string on_name = {}, int nth_call = 0)
        : call(failing), name(std::move(on_name)), nth(nth_call) {}
    injected_failure& returning(delete_outcome outcome) {
        deletion = outcome;
        return *this;
    }
    injected_failure& returning(dummy_outcome outcome) {
        dummy = outcome;
        return *this;
    }
    injected_failure& returning(open_failure outcome) {
        opening = outcome;
        return *this;
    }
    injected_failure& because(std::string words) {
        reason = std::move(words);
        return *this;
    }
    injected_failure& removing_station() {
        removes_station = true;
        return *this;
    }

    file_call call;
    std::string name;
    int nth;
    delete_outcome deletion = delete_outcome::failed;
    dummy_outcome dummy = dummy_outcome::failed;
    open_failure opening = open_failure::unopenable;
    std::string reason = "Input/output error";
    bool removes_station = false;
};

enum class memory_entry_kind { regular, directory, fifo, symbolic_link };

// One directory entry: a regular file's bytes, or a link's target.
struct memory_entry {
    memory_entry_kind kind = memory_entry_kind::regular;
    std::string bytes;
    bool read_only = false;  // the owner-write bit is clear
    std::int64_t modified = 0;
};

class memory_file_system : public station_file_system {
  public:
    // When an entry is modified unless told otherwise: 2026-01-01 00:00 UTC.
    static constexpr std::int64_t default_time = 1767225600;

    memory_file_system() = default;
    memory_file_system(const memory_file_system&) = delete;
    memory_file_system& operator=(const memory_file_system&) = delete;

    // Laying out the station. Entries are listed in the order they were
    // first added, as a directory lists them; adding a name again replaces
    // its entry in place.
    void add_file(const std::string& name, const std::string& bytes, std::int64_t modified = default_time);
    void add_read_only_file(const std::string& name, const std::string& bytes,
                            std::int64_t modified = default_time);
    void add_directory(const std::string& name);
    void add_fifo(const std::string& name);
    void add_symbolic_link(const std::string& name, const std::string& target);
    void add(const std::string& name, const memory_entry& entry);

    // Every entry with its bytes, as directory_contents shows a real one:
    // "<dir>" for a directory, "<fifo>" for a FIFO, "-> TARGET" for a link.
    std::map<std::string, std::string> contents() const;
    std::set<std::string> names() const;
    const memory_entry* find(const std::string& name) const;

    // The station directory refuses every change from now on as `why`
    // says (permission_denied: it may not be written; read_only_file_system:
    // the mount is read-only); none: changes are allowed again.
    void refuse_changes(std::optional<file_failure> why);
    // The process ids that run (besides this process, whose own parked
    // files count as ended), and this process's id: what set_aside_name
    // and the put-back see.
    void set_running_processes(std::set<long> running) { running_ = std::move(running); }
    void set_process_id(long process) { process_id_ = process; }
    long process_id() const { return process_id_; }
    // At most `limit` files open at once; one more is refused with
    // open_failure::out_of_resources. None: no limit.
    void set_open_limit(std::optional<std::size_t> limit) { open_limit_ = limit; }

    // Failures on demand, and the station's removal: now, or as the call
    // after `calls` calls (counted over every kind) begins.
    void fail(const injected_failure& failure) { failures_.push_back(failure); }
    void remove_station();
    void remove_station_after(std::size_t calls) { removal_after_ = calls; }

    // What was done: each call with its name ("delete_file 1A2F.HOL",
    // "list_station"), in order, failed ones included; the entries deleted,
    // created, and renamed (from, to), as they happened.
    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<std::string>& removed() const { return removed_; }
    const std::vector<std::string>& created() const { return created_; }
    const std::vector<std::pair<std::string, std::string>>& renamed() const { return renamed_; }
    std::size_t open_files() const { return open_.size(); }

    // station_file_system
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
    std::vector<parked_file> put_back_parked_files(const std::vector<std::string>& parked,
                                                   bool put_back) override;
    std::optional<station_file> open_for_reading(const std::string& name, link_rule links,
                                                 open_failure* failure) override;
    std::optional<std::size_t> read_next(const station_file& file, char* buffer, std::size_t size) override;
    std::optional<std::size_t> read_at(const station_file& file, std::uint64_t offset, char* buffer,
                                       std::size_t size) override;
    void close_file(station_file& file) override;

  private:
    // An entry's node: shared with the files open on it, which keep reading
    // it after its name is gone, as an open descriptor does.
    using node = std::shared_ptr<memory_entry>;
    struct open_file {
        std::string name;
        node entry;
        std::size_t position = 0;
    };

    // Records the call, removes the station when its step has come, and
    // gives the failure chosen for this call, if any.
    const injected_failure* begin(file_call call, const std::string& name);
    node lookup(const std::string& name) const;
    delete_outcome entry_checks(const std::string& name) const;
    void erase(const std::string& name);
    std::optional<std::size_t> read_from(const station_file& file, std::uint64_t offset, char* buffer,
                                         std::size_t size);
    void put_back_one(parked_file& file, bool put_back, std::set<std::string>& coming_back);

    std::vector<std::pair<std::string, node>> entries_;  // in the directory's order
    std::string path_ = "/station";
    bool removed_station_ = false;
    std::optional<file_failure> refusal_;  // why every change is refused; none: allowed
    std::set<long> running_;
    long process_id_ = 4242;
    std::optional<std::size_t> open_limit_;
    std::map<std::intptr_t, open_file> open_;
    std::intptr_t next_handle_ = 3;

    std::vector<injected_failure> failures_;
    std::map<std::pair<file_call, std::string>, int> counts_;  // calls so far by kind, and by kind and name
    std::optional<std::size_t> removal_after_;

    std::vector<std::string> calls_;
    std::vector<std::string> removed_;
    std::vector<std::string> created_;
    std::vector<std::pair<std::string, std::string>> renamed_;
};
