// The station's file system in memory: the Linux implementation's rules
// (station_files_linux.cpp) over a list of entries.
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace {

// The system's words for the refusals a station directory can make.
std::string words_of(file_failure failure) {
    // Failures without words of their own here share the default, so a refusal of any other kind
    // reads as an input/output error, the text an injected_failure also carries unless `because`
    // changes it.
    switch (failure) {
        case file_failure::permission_denied: return "Permission denied";
        case file_failure::read_only_file_system: return "Read-only file system";
        case file_failure::no_such_file: return "No such file or directory";
        default: return "Input/output error";
    }
}

// As many links as Linux follows before it gives up (ELOOP).
constexpr int link_hops = 40;

}  // namespace

// The braces fill memory_entry in its declared order: kind, bytes, read_only, modified. The other
// add_ calls do the same, so a field put in between would shift their values.
void memory_file_system::add_file(const std::string& name, const std::string& bytes, std::int64_t modified) {
    add(name, {memory_entry_kind::regular, bytes, false, modified});
}

void memory_file_system::add_read_only_file(const std::string& name, const std::string& bytes,
                                            std::int64_t modified) {
    add(name, {memory_entry_kind::regular, bytes, true, modified});
}

void memory_file_system::add_directory(const std::string& name) {
    add(name, {memory_entry_kind::directory, "", false, default_time});
}

void memory_file_system::add_fifo(const std::string& name) {
    add(name, {memory_entry_kind::fifo, "", false, default_time});
}

// The target is kept in the entry's bytes and need not exist yet. It is looked up as a plain entry
// name only when the link is opened, and status_of gives its length as the link's size.
void memory_file_system::add_symbolic_link(const std::string& name, const std::string& target) {
    add(name, {memory_entry_kind::symbolic_link, target, false, default_time});
}

void memory_file_system::add(const std::string& name, const memory_entry& entry) {
    for (auto& [entry_name, held] : entries_) {
        if (entry_name == name) {
            // A new node takes the place of the old one instead of being written into it, so a
            // file already open goes on reading the bytes it was opened with.
            held = std::make_shared<memory_entry>(entry);
            return;
        }
    }
    entries_.emplace_back(name, std::make_shared<memory_entry>(entry));
}

// The map sorts by name, so the directory's order, which list_station follows, can't be checked
// here.
std::map<std::string, std::string> memory_file_system::contents() const {
    std::map<std::string, std::string> shown;
    for (const auto& [name, entry] : entries_) {
        switch (entry->kind) {
            case memory_entry_kind::regular: shown[name] = entry->bytes; break;
            case memory_entry_kind::directory: shown[name] = "<dir>"; break;
            case memory_entry_kind::fifo: shown[name] = "<fifo>"; break;
            case memory_entry_kind::symbolic_link: shown[name] = "-> " + entry->bytes; break;
        }
    }
    return shown;
}

std::set<std::string> memory_file_system::names() const {
    std::set<std::string> all;
    for (const auto& held : entries_) all.insert(held.first);
    return all;
}

// The pointer is borrowed: null when no entry has the name, and not to be kept past a call that
// replaces or deletes the entry.
const memory_entry* memory_file_system::find(const std::string& name) const { return lookup(name).get(); }

void memory_file_system::refuse_changes(std::optional<file_failure> why) { refusal_ = why; }

// Its entries go; files open on them can still be read.
void memory_file_system::remove_station() {
    entries_.clear();
    removed_station_ = true;
}

// The pointer returned leads into failures_, so it is to be used before `fail` adds another.
// Callers read removed_station_ and entries_ after this call, since it may remove the station
// itself.
const injected_failure* memory_file_system::begin(file_call call, const std::string& name) {
    // The size is read before this call is recorded: after remove_station_after(2), two calls find
    // the station there and the third finds it gone. What set_aside_name and put_back_parked_files
    // record counts too.
    if (removal_after_ && calls_.size() >= *removal_after_ && !removed_station_) remove_station();
    // Indexed by file_call's value, so the order must be that of the enumerators.
    static const char* const call_names[] = {
        "enter_station",    "station_path",    "station_removed",  "list_station", "delete_file",
        "check_delete",     "make_dummy_file", "check_dummy_file", "status_of",    "put_back",
        "open_for_reading", "read_next",       "read_at",
    };
    const char* call_name = call_names[static_cast<int>(call)];
    calls_.push_back(name.empty() ? std::string(call_name) : call_name + (" " + name));
    // Calls are counted per kind, under the empty name, and per kind and name. After delete_file
    // on A, B and A, the overall count is 3 and A's is 2: a failure for A with nth 2 hits the
    // third call, one for any name with nth 2 hits the second.
    int overall = ++counts_[{call, ""}];
    int on_name = name.empty() ? overall : ++counts_[{call, name}];
    for (const injected_failure& failure : failures_) {
        if (failure.call != call || (!failure.name.empty() && failure.name != name)) continue;
        int count = failure.name.empty() ? overall : on_name;
        if (failure.nth != 0 && failure.nth != count) continue;
        // The first matching failure in the order added wins. One that removes the station does
        // not end the search, so a later one can still make the same call fail.
        if (!failure.removes_station) return &failure;
        remove_station();
    }
    return nullptr;
}

// The caller gets a share in the node, which keeps the entry alive even if its name is erased
// meanwhile; null when no entry has the name.
memory_file_system::node memory_file_system::lookup(const std::string& name) const {
    for (const auto& [entry_name, entry] : entries_) {
        if (entry_name == name) return entry;
    }
    return nullptr;
}

void memory_file_system::erase(const std::string& name) {
    std::erase_if(entries_, [&](const auto& held) { return held.first == name; });
}

// Entering any path enters the one station held here, as that path.
std::optional<std::string> memory_file_system::enter_station(const std::string& path) {
    if (const injected_failure* failure = begin(file_call::enter_station, path)) return failure->reason;
    if (removed_station_) return words_of(file_failure::no_such_file);
    // An absolute path replaces the one held, a relative one is appended as text: "sub" entered
    // from "/station" gives "/station/sub". Nothing is resolved or checked against the entries.
    if (path.empty() || path[0] == '/') {
        path_ = path;
    } else if (path != ".") {
        path_ += "/" + path;
    }
    return std::nullopt;
}

std::optional<std::string> memory_file_system::station_path() {
    if (begin(file_call::station_path, "")) return std::nullopt;
    if (removed_station_) return std::nullopt;  // getcwd fails in a removed directory
    return path_;
}

bool memory_file_system::station_removed() {
    // An injected failure only answers true. The entries stay, and later calls still find the
    // station.
    if (begin(file_call::station_removed, "")) return true;
    return removed_station_;
}

// As the Linux listing makes it: the short names, then the regular files
// under a private name, in the directory's order, through the core's own
// add_to_listing and finish_listing. A listing made to fail fails part
// way, after its last entry; a removed station lists nothing.
station_listing memory_file_system::list_station() {
    station_listing listing;
    // Asked for first, because a failure that removes the station does so inside `begin`, and the
    // test of removed_station_ below must see it.
    const injected_failure* failure = begin(file_call::list_station, "");
    if (removed_station_) {
        listing.failure = removed_station_reason;
    } else {
        for (const auto& [name, entry] : entries_) {
            bool regular = entry->kind == memory_entry_kind::regular;
            // A short name is listed whatever its kind, with `regular` telling the kinds apart; a
            // private name counts only on a regular file.
            if (is_short_name(name)) {
                add_to_listing(listing, name, regular);
            } else if (read_parked_name(name) && regular) {
                listing.parked.push_back(name);
            }
        }
    }
    // Set last, so the entries gathered stay in the listing and an injected reason replaces that
    // of a removed station.
    if (failure) listing.failure = failure->reason;
    finish_listing(listing);
    return listing;
}

// The entry itself is checked (never what a link leads to), then the
// directory; `deleted` when both would let it go.
delete_outcome memory_file_system::entry_checks(const std::string& name) const {
    // The order decides the answer when several apply: a read-only file in a directory that
    // refuses changes gives read_only. A removed station holds no entries, so its files are
    // missing.
    node entry = lookup(name);
    if (!entry) return delete_outcome::missing;
    if (entry->kind != memory_entry_kind::regular) return delete_outcome::not_regular;
    if (entry->read_only) return delete_outcome::read_only;
    if (refusal_) return delete_outcome_of(*refusal_);
    return delete_outcome::deleted;
}

// The entry's checks, then the private name the file would be parked under.
delete_outcome memory_file_system::delete_file(const std::string& name) {
    if (const injected_failure* failure = begin(file_call::delete_file, name)) return failure->deletion;
    if (delete_outcome checked = entry_checks(name); checked != delete_outcome::deleted) return checked;
    // Only the private name's being free is tested; the file is erased straight away, never held
    // under that name. check_delete leaves this test out.
    if (lookup(private_name(name, process_id_))) return delete_outcome::private_name_taken;
    erase(name);
    removed_.push_back(name);
    return delete_outcome::deleted;
}

delete_outcome memory_file_system::check_delete(const std::string& name) {
    if (const injected_failure* failure = begin(file_call::check_delete, name)) return failure->deletion;
    return entry_checks(name);
}

// This does not go through `begin`, so it can't be made to fail.
std::string memory_file_system::set_aside_name(const std::string& name) {
    calls_.push_back("set_aside_name " + name);
    return private_name(name, process_id_);
}

// An exclusive create: whatever holds the name stays as it is.
dummy_outcome memory_file_system::make_dummy_file(const std::string& name) {
    if (const injected_failure* failure = begin(file_call::make_dummy_file, name)) return failure->dummy;
    // The name is looked up before any refusal, so an existing file is kept even where the
    // directory takes no changes. A link is not followed: it gives not_regular.
    if (node entry = lookup(name)) {
        return entry->kind == memory_entry_kind::regular ? dummy_outcome::kept : dummy_outcome::not_regular;
    }
    if (removed_station_) return dummy_outcome_of(file_failure::no_such_file);
    if (refusal_) return dummy_outcome_of(*refusal_);
    entries_.emplace_back(name, std::make_shared<memory_entry>(
                                    memory_entry{memory_entry_kind::regular, "", false, default_time}));
    created_.push_back(name);
    return dummy_outcome::created;
}

// A removed directory still says it may be written: only the create fails.
dummy_outcome memory_file_system::check_dummy_file(const std::string& name) {
    if (const injected_failure* failure = begin(file_call::check_dummy_file, name)) return failure->dummy;
    if (node entry = lookup(name)) {
        return entry->kind == memory_entry_kind::regular ? dummy_outcome::kept : dummy_outcome::not_regular;
    }
    if (refusal_) return dummy_outcome_of(*refusal_);
    return dummy_outcome::created;
}

std::optional<entry_status> memory_file_system::status_of(const std::string& name) {
    if (begin(file_call::status_of, name)) return std::nullopt;
    node entry = lookup(name);
    if (!entry) return std::nullopt;
    return entry_status{entry->modified, static_cast<std::int64_t>(entry->bytes.size())};
}

std::vector<parked_file> memory_file_system::put_back_parked_files(const std::vector<std::string>& parked,
                                                                   bool put_back) {
    calls_.push_back(put_back ? "put_back_parked_files" : "put_back_parked_files (a look)");
    std::vector<parked_file> files;
    // A look renames nothing, so entries_ can't show a name as taken by an earlier file. With two
    // files parked from the same name, the set makes the second name_taken, as it would be in a
    // real run.
    std::set<std::string> coming_back;  // without `put_back`: the names that would be taken
    for (const std::string& entry : parked) {
        std::optional<parked_name> parts = read_parked_name(entry);
        // Names that don't read as parked are passed over, so the result can be shorter than
        // `parked`.
        if (!parts) continue;
        parked_file file{entry, *parts, parked_fate::owner_running, {}};
        put_back_one(file, put_back, coming_back);
        files.push_back(std::move(file));
    }
    return files;
}

// One parked file's fate, in the Linux implementation's order of checks.
void memory_file_system::put_back_one(parked_file& file, bool put_back, std::set<std::string>& coming_back) {
    const std::string& name = file.parts.name;
    if (file.parts.process != process_id_ && running_.count(file.parts.process) != 0) {
        file.fate = parked_fate::owner_running;
        return;
    }
    // Both this test and the one above come before `begin`, so a file they settle records no
    // put_back call and does not count towards a failure's nth.
    if (lookup(name) || coming_back.count(name) != 0) {
        file.fate = parked_fate::name_taken;
        return;
    }
    std::optional<std::string> reason;
    // The failure is matched by the parked name, not the name the file goes back to.
    if (const injected_failure* failure = begin(file_call::put_back, file.parked)) {
        reason = failure->reason;
    } else if (!lookup(file.parked)) {
        reason = words_of(file_failure::no_such_file);
    } else if (refusal_) {
        reason = words_of(*refusal_);
    }
    if (reason) {
        file.fate = parked_fate::failed;
        file.reason = *reason;
        return;
    }
    if (!put_back) {
        file.fate = parked_fate::left;
        coming_back.insert(name);
        return;
    }
    // The node is taken before its name is erased, which could drop the last share in it. The same
    // node gets the old name, with its bytes and time unchanged, at the end of the directory's
    // order.
    node entry = lookup(file.parked);
    erase(file.parked);
    entries_.emplace_back(name, entry);
    renamed_.emplace_back(file.parked, name);
    file.fate = parked_fate::put_back;
}

std::optional<station_file> memory_file_system::open_for_reading(const std::string& name, link_rule links,
                                                                 open_failure* failure) {
    auto fails = [&](open_failure why) -> std::optional<station_file> {
        if (failure != nullptr) *failure = why;
        return std::nullopt;
    };
    if (const injected_failure* injected = begin(file_call::open_for_reading, name)) {
        return fails(injected->opening);
    }
    // Tested before the name is looked up, so at the limit even a missing file gives
    // out_of_resources.
    if (open_limit_ && open_.size() >= *open_limit_) return fails(open_failure::out_of_resources);
    node entry = lookup(name);
    // With links followed, a chain of 40 links still opens; a 41st is met with hop at 40 and
    // refused, which also ends a loop of links.
    for (int hop = 0; entry && entry->kind == memory_entry_kind::symbolic_link; ++hop) {
        if (links == link_rule::refuse || hop == link_hops) return fails(open_failure::unopenable);
        entry = lookup(entry->bytes);
    }
    if (!entry || entry->kind != memory_entry_kind::regular) return fails(open_failure::unopenable);
    // Handles count up and are not reused, so one already closed can't reach a file opened later.
    std::intptr_t handle = next_handle_++;
    // The name kept is the one asked for, not the link's target, since failures of reads are
    // matched by it.
    open_[handle] = {name, entry, 0};
    return station_file(*this, handle, entry->modified);
}

std::optional<std::size_t> memory_file_system::read_from(const station_file& file, std::uint64_t offset,
                                                         char* buffer, std::size_t size) {
    auto open = open_.find(file.handle);
    if (open == open_.end()) return std::nullopt;  // not open: a bad descriptor
    const std::string& bytes = open->second.entry->bytes;
    // The end of the file is a count of 0, not a failure, and the test keeps the subtraction below
    // from wrapping. With 10 bytes, offset 8 and size 4, the count is 2.
    if (offset >= bytes.size()) return 0;
    std::size_t count = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, count);
    return count;
}

std::optional<std::size_t> memory_file_system::read_next(const station_file& file, char* buffer,
                                                         std::size_t size) {
    auto open = open_.find(file.handle);
    std::string name = open != open_.end() ? open->second.name : "";
    if (begin(file_call::read_next, name)) return std::nullopt;
    std::optional<std::size_t> count =
        read_from(file, open != open_.end() ? open->second.position : 0, buffer, size);
    // A count means the handle was found, so `open` can be used here. A failed read leaves the
    // position where it was.
    if (count) open->second.position += *count;
    return count;
}

// The offset is the caller's, and the position that read_next goes by does not move.
std::optional<std::size_t> memory_file_system::read_at(const station_file& file, std::uint64_t offset,
                                                       char* buffer, std::size_t size) {
    auto open = open_.find(file.handle);
    if (begin(file_call::read_at, open != open_.end() ? open->second.name : "")) return std::nullopt;
    return read_from(file, offset, buffer, size);
}

void memory_file_system::close_file(station_file& file) {
    if (file.handle == station_file::closed) return;
    // Marking the handle closed makes a second close do nothing. Erasing the record frees a place
    // under the open limit and gives up this file's share in the node.
    open_.erase(std::exchange(file.handle, station_file::closed));
}
