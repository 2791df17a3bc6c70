// No data loss, as a property: random station directories, driven by random
// key scripts, checked against a model of what each key may change.
//
// TOMRIX_PROPERTY_SEED and TOMRIX_PROPERTY_SESSIONS replay a failing session:
// the failure message names its seed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <tuple>

#include "support/program_run.h"
#include "support/program_under_test.h"
#include "support/temp_station.h"
#include "support/test_platform.h"

namespace {

enum class entry_kind { file, read_only_file, directory, symlink, fifo };

struct entry {
    entry_kind kind;
    std::string content;  // a file's bytes, a link's target
    bool operator==(const entry&) const = default;
};

using station = std::map<std::string, entry>;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The model's own reading of the rules, written apart from the program's.
bool is_normal_name(const std::string& name, const std::string& extension) {
    std::size_t period = name.find('.');
    return period != std::string::npos && period >= 1 && period <= 8 &&
           name.find('.', period + 1) == std::string::npos && upper(name.substr(period + 1)) == extension;
}

bool is_regular(const station& s, const std::string& name) {
    auto found = s.find(name);
    return found != s.end() &&
           (found->second.kind == entry_kind::file || found->second.kind == entry_kind::read_only_file);
}

bool on_windows() { return platform_under_test() == "windows"; }

// Another spelling of `name` in letter case, when there is one.
bool has_other_spelling(const station& s, const std::string& name) {
    for (const auto& [other, e] : s) {
        if (other != name && upper(other) == upper(name)) return true;
    }
    return false;
}

bool is_deletable(const station& s, const std::string& name) {
    auto found = s.find(name);
    return found != s.end() && found->second.kind == entry_kind::file;
}

std::string base_of(const std::string& name) { return name.substr(0, name.find('.')); }

// The file number the model reads in a base name: its leading hexadecimal
// digits after an optional sign, in 32 bits; none when there are none.
std::optional<std::uint32_t> file_number_of(const std::string& name) {
    std::string base = base_of(name);
    std::size_t digits = !base.empty() && (base[0] == '-' || base[0] == '+') ? 1 : 0;
    if (digits >= base.size() || !std::isxdigit(static_cast<unsigned char>(base[digits])))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(base.c_str(), nullptr, 16));
}

// The companion (act or dummy file) of hole list `base` among the entries
// seen at `snapshot`: the exact spelling first, then the exact base with the
// extension in any case, then the same name in any letter case. Where
// another hole list's base differs from `base` only in case, only
// companions with this exact base belong to this page.
std::optional<std::string> companion_in(const station& snapshot, const std::vector<std::string>& hole_lists,
                                        const std::string& base, const std::string& extension) {
    std::string name = base + "." + extension;
    if (snapshot.count(name) != 0) return name;
    for (const auto& [other, e] : snapshot) {
        if (base_of(other) == base && upper(other) == upper(name)) return other;
    }
    bool twin = false;
    for (const std::string& hole : hole_lists) {
        twin |= base_of(hole) != base && upper(base_of(hole)) == upper(base);
    }
    for (const auto& [other, e] : snapshot) {
        if (upper(other) == upper(name) && (!twin || base_of(other) == base)) return other;
    }
    return std::nullopt;
}

enum class key_meaning { c, d, f, q, other };

struct key_event {
    const char* bytes;
    key_meaning meaning;
};

// clang-format off
const key_event key_events[] = {
    {"c", key_meaning::c},          {"C", key_meaning::c},        {"d", key_meaning::d},
    {"D", key_meaning::d},          {"f", key_meaning::f},        {"F", key_meaning::f},
    {"q", key_meaning::q},          {"x", key_meaning::other},    {"\n", key_meaning::other},
    {"\x1b[D", key_meaning::other}, {"\x1bOF", key_meaning::other}, {"\x1b[1;5C", key_meaning::other},
    {"\x1b[[D", key_meaning::other}, {"\x1b" "d", key_meaning::other}, {"\x1b[3~", key_meaning::other},
    {"\xc3\xa4", key_meaning::other},
};
// clang-format on

// A station by the model's reading: PG.DIR (any entry, in any case) or a
// hole list with a file number.
bool is_station(const station& entries) {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
        bool hole_list = is_normal_name(entry.first, "HOL") && is_regular(entries, entry.first);
        return upper(entry.first) == "PG.DIR" || (hole_list && file_number_of(entry.first));
    });
}

struct tallies {
    int continued = 0, deleted = 0, faked_out = 0;
    bool operator==(const tallies&) const = default;
};

// Plays the key script over the pages, in the walk's order, and returns
// what the station and the tallies become.
struct model_run {
    station now;
    station snapshot;  // as the walk began
    std::vector<std::string> hole_lists;
    std::vector<key_meaning> keys;
    std::size_t next_key = 0;
    tallies counted;

    key_meaning read_key() { return next_key < keys.size() ? keys[next_key++] : key_meaning::q; }
    key_meaning choose() {
        for (;;) {
            key_meaning k = read_key();
            if (k != key_meaning::other) return k;
        }
    }
    bool delete_hole_and_act(const std::string& hole, const std::string& base) {
        if (!is_deletable(now, hole)) {
            read_key();
            return false;
        }
        now.erase(hole);
        std::string act = companion_in(snapshot, hole_lists, base, "ACT").value_or(base + ".ACT");
        if (now.count(act) == 0) return true;
        if (is_deletable(now, act)) {
            now.erase(act);
            return true;
        }
        read_key();
        return false;
    }
    bool make_dummy(const std::string& base) {
        std::string dummy = companion_in(snapshot, hole_lists, base, "DL").value_or(base + ".DL");
        // Windows finds a name in any case: another spelling takes the name,
        // and belongs to another page.
        if (on_windows() && now.count(dummy) == 0 && has_other_spelling(now, dummy)) return false;
        if (now.count(dummy) == 0) {
            now[dummy] = {entry_kind::file, ""};
            return true;
        }
        return is_regular(now, dummy);
    }
    // False when the page ended the run (Q).
    bool review(const std::string& hole) {
        std::string base = hole.substr(0, hole.find('.'));
        if (!file_number_of(hole)) return true;
        switch (choose()) {
            case key_meaning::q: return false;
            case key_meaning::c: ++counted.continued; break;
            case key_meaning::d:
                if (delete_hole_and_act(hole, base)) ++counted.deleted;
                break;
            case key_meaning::f:
                if (!make_dummy(base)) {
                    read_key();
                    break;
                }
                ++counted.faked_out;
                delete_hole_and_act(hole, base);
                break;
            case key_meaning::other: break;
        }
        return true;
    }
};

struct generated_station {
    station entries;
    std::string keys;
    std::vector<key_meaning> meanings;
};

generated_station generate(std::mt19937& random) {
    const char* bases[] = {"1A2F", "1a2f", "2B",       "2b",        "ABC", "12G4",
                           "XYZ",  "G1",   "FFFFFFFF", "123456789", "C0"};
    const char* extensions[] = {"HOL", "hol", "Hol", "HOL", "ACT", "act",
                                "DL",  "dl",  "OLH", "olh", "TXT", "HO"};
    const char* hole_texts[] = {
        "1 pfh header received\n2000 pfh file length\n1 holes\n100, 199\n",
        "0 pfh header received\n0 pfh file length\n2 holes\n0, 99\n500, -1\n",
        "1 pfh header received\n2000 pfh file length\n3 holes\n0, 1\n",
        "garbage\x1b[2J",
        "",
    };
    auto pick = [&](auto& options) { return options[random() % std::size(options)]; };
    generated_station g;
    int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
        std::string name = std::string(pick(bases)) + "." + pick(extensions);
        if (random() % 20 == 0) name = "." + name;
        std::string ext = upper(name.substr(name.rfind('.') + 1));
        if (g.entries.count(name) != 0) continue;
        auto roll = random() % 20;
        entry e{entry_kind::file, ext == "HOL" ? pick(hole_texts) : "data " + std::to_string(random())};
        if (roll < 3)
            e.kind = entry_kind::read_only_file;
        else if (roll < 5)
            e = {entry_kind::directory, ""};
        else if (roll < 7)
            e = {entry_kind::symlink, random() % 2 ? "TARGET" : "nowhere"};
        else if (roll < 8)
            e = {entry_kind::fifo, ""};
        // Wine shows links and FIFOs as plain files: there these rolls make
        // the other odd entries instead.
        if (on_windows() && e.kind == entry_kind::symlink) e = {entry_kind::read_only_file, e.content};
        if (on_windows() && e.kind == entry_kind::fifo) e = {entry_kind::directory, ""};
        g.entries[name] = e;
    }
    g.entries["TARGET"] = {entry_kind::file, "link target"};
    int key_count = static_cast<int>(random() % 16);
    for (int i = 0; i < key_count; ++i) {
        // Q seldom, so that most scripts run through or run out.
        const key_event& k = key_events[random() % std::size(key_events)];
        if (k.meaning == key_meaning::q && random() % 3 != 0) continue;
        g.keys += k.bytes;
        g.meanings.push_back(k.meaning);
    }
    // Some stations hold PG.DIR (empty: no record), which makes a folder
    // without hole lists a station. Drawn last, so that each seed lays out
    // the entries and keys it always had.
    if (random() % 4 == 0) g.entries["PG.DIR"] = {entry_kind::file, ""};
    return g;
}

void lay_out(const std::string& dir, const station& entries) {
    for (const auto& [name, e] : entries) {
        std::string path = dir + "/" + name;
        switch (e.kind) {
            case entry_kind::file: write_whole_file(path, e.content); break;
            case entry_kind::read_only_file:
                write_whole_file(path, e.content);
                chmod(path.c_str(), 0444);
                break;
            case entry_kind::directory: mkdir(path.c_str(), 0755); break;
            case entry_kind::symlink: EXPECT_TRUE(make_symbolic_link(e.content, path)); break;
            case entry_kind::fifo: mkfifo(path.c_str(), 0644); break;
        }
    }
}

station read_back(const std::string& dir) {
    station entries;
    for (const std::string& name : directory_names(dir)) {
        std::string path = dir + "/" + name;
        struct stat status {};
        lstat(path.c_str(), &status);
        if (S_ISLNK(status.st_mode)) {
            char target[256] = {};
            ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
            entries[name] = {entry_kind::symlink, std::string(target, std::max<ssize_t>(length, 0))};
        } else if (S_ISDIR(status.st_mode)) {
            entries[name] = {entry_kind::directory, ""};
        } else if (S_ISFIFO(status.st_mode)) {
            entries[name] = {entry_kind::fifo, ""};
        } else {
            bool writable = (status.st_mode & S_IWUSR) != 0;
            entries[name] = {writable ? entry_kind::file : entry_kind::read_only_file, read_whole_file(path)};
        }
    }
    return entries;
}

// The hole lists in the order the walk reviews them: by file number, then
// name, names without a number last.
std::vector<std::string> hole_lists_in_order(const station& entries) {
    std::vector<std::string> names;
    for (const auto& [name, e] : entries) {
        if (is_normal_name(name, "HOL") && is_regular(entries, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::optional<std::uint32_t> x = file_number_of(a), y = file_number_of(b);
        if (x.has_value() != y.has_value()) return x.has_value();
        return std::pair(x, a) < std::pair(y, b);
    });
    return names;
}

// For a failed status: a run ended by a signal says which, in a line of
// its own (SIGKILL is wine's server's: nothing in these tests or in TOMRIX
// sends it).
std::string how_it_ended(const program_result& result) {
    if (result.signal == 0) return "";
    return "ended by signal " + std::to_string(result.signal) + "\n";
}

unsigned long environment_number(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtoul(value, nullptr, 10) : fallback;
}

TEST(no_data_loss, random_stations_and_key_scripts_match_the_model) {
    unsigned long first_seed = environment_number("TOMRIX_PROPERTY_SEED", 20261220);
    unsigned long sessions = environment_number("TOMRIX_PROPERTY_SESSIONS", 1000);
    unsigned long failures = 0;
    unsigned long odd_entries = 0, key_presses = 0, actions = 0, early_ends = 0;
    for (unsigned long seed = first_seed; seed < first_seed + sessions && failures < 5; ++seed) {
        SCOPED_TRACE("TOMRIX_PROPERTY_SEED=" + std::to_string(seed) + " TOMRIX_PROPERTY_SESSIONS=1");
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        generated_station g = generate(random);
        std::string dir = make_temp_dir();
        lay_out(dir, g.entries);

        model_run model{read_back(dir), {}, {}, g.meanings, 0, {}};
        std::vector<std::string> holes = hole_lists_in_order(model.now);
        // Stale hole lists go only in a station: PG.DIR or a hole list with
        // a file number is there.
        bool station_like = is_station(model.now);
        for (auto it = model.now.begin(); station_like && it != model.now.end();) {
            bool stale = is_normal_name(it->first, "OLH") && it->second.kind == entry_kind::file;
            it = stale ? model.now.erase(it) : std::next(it);
        }
        model.snapshot = model.now;
        model.hole_lists = holes;
        for (const std::string& hole : holes) {
            if (!model.review(hole)) break;
        }

        program_result result = run_with_keys(TOMRIX_BINARY, dir, g.keys);
        station after = read_back(dir);
        bool ok = true;
        if (holes.empty()) {
            ok &= result.exit_status == 1;
            EXPECT_EQ(result.exit_status, 1) << how_it_ended(result);
        } else {
            std::string shown = tallies_in(result.output);
            std::string expected =
                tally_text(model.counted.continued, model.counted.deleted, model.counted.faked_out);
            ok &= result.exit_status == 0 && shown == expected;
            EXPECT_EQ(result.exit_status, 0) << how_it_ended(result);
            EXPECT_EQ(shown, expected) << result.output;
        }
        ok &= after == model.now;
        for (const auto& [name, e] : model.now) {
            EXPECT_TRUE(after.count(name) && after.at(name) == e) << "changed or gone: " << name;
        }
        for (const auto& [name, e] : after) {
            EXPECT_TRUE(model.now.count(name)) << "appeared: " << name;
        }
        if (!ok) ++failures;
        for (const auto& [name, e] : g.entries) {
            odd_entries += e.kind != entry_kind::file || name[0] == '.' || name.find('.') > 8;
        }
        key_presses += g.meanings.size();
        actions += model.counted.continued + model.counted.deleted + model.counted.faked_out;
        early_ends += model.next_key == model.keys.size() && !holes.empty();
        remove_tree(dir);
    }
    std::printf(
        "no_data_loss: %lu sessions from seed %lu: %lu odd entries (read-only, links, "
        "directories, FIFOs, hidden or long names), %lu keys, %lu actions counted, "
        "%lu runs whose keys ran out\n",
        sessions, first_seed, odd_entries, key_presses, actions, early_ends);
}

// The hole list a name given to a script action means, by the model's own
// reading: file name or base name spelled exactly, else in any letter case,
// and only when exactly one matches; none when the name is spelled exactly
// as an entry named *.HOL of another kind.
std::optional<std::string> named_hole_list(const station& snapshot,
                                           const std::vector<std::string>& hole_lists,
                                           const std::string& name) {
    if (snapshot.count(name) != 0 && is_normal_name(name, "HOL") && !is_regular(snapshot, name)) {
        return std::nullopt;
    }
    for (bool exact : {true, false}) {
        std::vector<std::string> matches;
        for (const std::string& hole : hole_lists) {
            bool match = exact ? hole == name || base_of(hole) == name
                               : upper(hole) == upper(name) || upper(base_of(hole)) == upper(name);
            if (match) matches.push_back(hole);
        }
        if (matches.size() == 1) return matches.front();
        if (!matches.empty()) return std::nullopt;
    }
    return std::nullopt;
}

// The act files left without a hole list, by the model's own reading: in
// a station (is_station), regular files named *.ACT whose base,
// in any letter case, no entry named *.HOL has, whatever kind it is.
std::vector<std::string> lone_act_files(const station& snapshot) {
    std::vector<std::string> lone;
    bool station_like = is_station(snapshot);
    for (const auto& [name, e] : snapshot) {
        if (!station_like || !is_normal_name(name, "ACT") || !is_regular(snapshot, name)) continue;
        bool has_hole_list = std::any_of(snapshot.begin(), snapshot.end(), [&](const auto& other) {
            return is_normal_name(other.first, "HOL") && upper(base_of(other.first)) == upper(base_of(name));
        });
        if (!has_hole_list) lone.push_back(name);
    }
    return lone;
}

// The lone act file a name means: its file name spelled exactly, else in
// any letter case when exactly one matches; never its base, and never when
// the name is spelled exactly as an entry named *.ACT of another kind.
std::optional<std::string> named_lone_act_file(const station& snapshot, const std::vector<std::string>& lone,
                                               const std::string& name) {
    if (snapshot.count(name) != 0 && is_normal_name(name, "ACT") && !is_regular(snapshot, name)) {
        return std::nullopt;
    }
    for (bool exact : {true, false}) {
        std::vector<std::string> matches;
        for (const std::string& act : lone) {
            if (exact ? act == name : upper(act) == upper(name)) matches.push_back(act);
        }
        if (matches.size() == 1) return matches.front();
        if (!matches.empty()) return std::nullopt;
    }
    return std::nullopt;
}

// Plays --delete or --fake-out on `names` over the model, as D or F on each
// named page, each file once, at its first naming; a named lone act file
// is deleted, and cannot be faked out. True when every name was done in
// full. `acted_on` counts the names that meant a page with a menu,
// `lone_named` those that meant a lone act file; `lines`, when given, the
// lines the run writes: one per name, but none for a file named again.
bool play_script_action(model_run& model, const std::vector<std::string>& names, bool fake_out,
                        unsigned long& acted_on, unsigned long& lone_named, long* lines = nullptr) {
    bool all_done = true;
    std::vector<std::string> lone = lone_act_files(model.snapshot);
    std::vector<std::string> named;
    for (const std::string& name : names) {
        std::optional<std::string> act = named_lone_act_file(model.snapshot, lone, name);
        if (act && std::find(named.begin(), named.end(), *act) != named.end()) continue;
        if (act) {
            named.push_back(*act);
            if (lines != nullptr) ++*lines;
            ++lone_named;
            bool deleted = !fake_out && is_deletable(model.now, *act);
            if (deleted) model.now.erase(*act);
            all_done &= deleted;
            continue;
        }
        std::optional<std::string> hole = named_hole_list(model.snapshot, model.hole_lists, name);
        if (hole && std::find(named.begin(), named.end(), *hole) != named.end()) continue;
        if (hole) named.push_back(*hole);
        if (lines != nullptr) ++*lines;
        if (!hole || !file_number_of(*hole)) {
            all_done = false;
            continue;
        }
        ++acted_on;
        std::string base = base_of(*hole);
        if (!fake_out) {
            all_done &= model.delete_hole_and_act(*hole, base);
        } else {
            all_done &= model.make_dummy(base) && model.delete_hole_and_act(*hole, base);
        }
    }
    return all_done;
}

// Script actions are another way of acting: random stations and random
// names, each carried out as D or F on its page would, against the model.
TEST(no_data_loss, random_stations_and_script_actions_match_the_model) {
    unsigned long first_seed = environment_number("TOMRIX_PROPERTY_SEED", 20261221);
    unsigned long sessions = environment_number("TOMRIX_PROPERTY_SESSIONS", 500);
    unsigned long failures = 0, names_given = 0, acted_on = 0, lone_named = 0, done = 0, non_stations = 0;
    for (unsigned long seed = first_seed; seed < first_seed + sessions && failures < 5; ++seed) {
        SCOPED_TRACE("TOMRIX_PROPERTY_SEED=" + std::to_string(seed) + " TOMRIX_PROPERTY_SESSIONS=1");
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        generated_station g = generate(random);
        std::string dir = make_temp_dir();
        lay_out(dir, g.entries);

        model_run model{read_back(dir), {}, {}, {}, 0, {}};
        model.snapshot = model.now;
        model.hole_lists = hole_lists_in_order(model.now);
        bool fake_out = random() % 2 == 0;
        // Names of entries in the station, their bases, other spellings of
        // them, and names of nothing.
        std::vector<std::string> names;
        int count = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            // Mostly the hole lists the walk would review.
            std::string name;
            if (!model.hole_lists.empty() && random() % 4 != 0) {
                name = model.hole_lists[random() % model.hole_lists.size()];
            } else {
                name = std::next(g.entries.begin(), static_cast<long>(random() % g.entries.size()))->first;
            }
            switch (random() % 5) {
                case 0: name = base_of(name); break;
                case 1: name = upper(name); break;
                case 2: std::transform(name.begin(), name.end(), name.begin(), ::tolower); break;
                case 3: name = random() % 2 ? "FFFF" : "XYZ"; break;
                default: break;
            }
            names.push_back(name);
        }
        // A folder that is no station is refused before anything is done.
        long lines = 0;
        bool station_like = is_station(model.now);
        bool all_done =
            station_like && play_script_action(model, names, fake_out, acted_on, lone_named, &lines);
        if (!station_like) lines = 0;
        non_stations += !station_like;

        std::vector<std::string> arguments = {fake_out ? "--fake-out" : "--delete", "--"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        program_result result = run_with_arguments(TOMRIX_BINARY, dir, arguments);
        station after = read_back(dir);
        bool ok = result.exit_status == (all_done ? 0 : 1) && after == model.now &&
                  std::count(result.output.begin(), result.output.end(), '\n') == lines;
        EXPECT_EQ(result.exit_status, all_done ? 0 : 1)
            << how_it_ended(result) << result.output << result.errors;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), lines)
            << result.output << result.errors;
        for (const auto& [name, e] : model.now) {
            EXPECT_TRUE(after.count(name) && after.at(name) == e) << "changed or gone: " << name;
        }
        for (const auto& [name, e] : after) {
            EXPECT_TRUE(model.now.count(name)) << "appeared: " << name;
        }
        if (!ok) ++failures;
        names_given += names.size();
        done += all_done;
        remove_tree(dir);
    }
    std::printf(
        "no_data_loss: %lu script sessions from seed %lu: %lu names, %lu of them acted on, "
        "%lu lone act files, %lu sessions done in full, %lu in folders that are no station\n",
        sessions, first_seed, names_given, acted_on, lone_named, done, non_stations);
}

// Back-dates `name` by `days` (and a minute, so that "more than" holds).
void back_date(const std::string& path, double days) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - static_cast<time_t>(days * 86400) - 60;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Command lines of the script actions on one station whose hole lists have
// ages, each against the model: which hole lists the selection by age
// picks (never a lone act file, however old), that a dry run leaves the
// station as it was byte for byte, that a name beginning with "-" after
// "--" is a name, that a lone act file is deleted when named, that
// POSIXLY_CORRECT changes nothing, and that a usage error touches nothing.
TEST(no_data_loss, script_command_lines_match_the_model) {
    const std::pair<const char*, double> ages[] = {
        {"1A2F.HOL", 40}, {"2B04.HOL", 31},  {"3C15.HOL", 2},  {"4D26.HOL", 29.9},
        {"5e37.hol", 45}, {"NOTES.HOL", 90}, {"-C.HOL", 1},    {"-d.HOL", 1},
        {"6F48.HOL", 60}, {"7A59.HOL", 0},   {"9E8D.ACT", 60},
    };
    station entries;
    for (const auto& [name, days] : ages) entries[name] = {entry_kind::file, hole_text};
    entries["6F48.HOL"].kind = entry_kind::read_only_file;
    entries["1A2F.ACT"] = {entry_kind::file, "partial"};
    entries["2B04.ACT"] = {entry_kind::read_only_file, "partial, kept when its hole list goes"};
    entries["5E37.ACT"] = {entry_kind::file, "partial, upper case"};
    entries["-C.ACT"] = {entry_kind::file, "partial"};
    entries["9E8D.ACT"] = {entry_kind::file, "partial, its hole list gone"};  // never selected by age
    entries["8B6A.HOL"] = {entry_kind::directory, ""};
    entries[".HOL"] = {entry_kind::directory, ""};
    entries["PG.DIR"] = {entry_kind::file, ""};

    struct command_case {
        const char* name;
        std::vector<std::string> arguments;
        bool posixly_correct;
        // What the model plays: --fake-out or --delete on these names, or on
        // the hole lists older than this many days; none: a usage error.
        std::optional<std::vector<std::string>> names;
        std::optional<int> older_than;
        // Entries of this row's station alone, with their age in days;
        // "PID" in a name: the id of an ended process.
        std::vector<std::tuple<std::string, std::string, double>> extra = {};
    };
    using names = std::vector<std::string>;
    using extras = std::vector<std::tuple<std::string, std::string, double>>;
    // A parked hole list that comes back in the selection, with its act
    // file; a parked hole list that takes a name back beside another
    // spelling of it.
    const extras parked_old = {{"0002.HOL.tomrix-PID", hole_text, 40}, {"0002.ACT", "data", 0}};
    const extras parked_twin = {
        {"0009.HOL", hole_text, 0}, {"0009.ACT", "keep", 0}, {"0009.hol.tomrix-PID", "p", 0}};
    // An act file an interrupted run parked, its hole list gone.
    const extras parked_lone = {{"0007.ACT.tomrix-PID", "data", 5}};
    // clang-format off
    const command_case cases[] = {
        {"fake out what is a month old", {"--fake-out", "--older-than=30"}, false, names{}, 30},
        {"delete, days written with d", {"--older-than", "30d", "--delete"}, false, names{}, 30},
        {"older than 0 days: all but the newest", {"--fake-out", "--older-than=0"}, false, names{}, 0},
        {"older than a century: none", {"--delete", "--older-than=36500"}, false, names{}, 36500},
        {"dry run of the month", {"--fake-out", "-n", "--older-than=30"}, false, names{}, 30},
        {"dry run of names", {"--dry-run", "--delete", "--", "1A2F", "6F48", "8B6A", "2B04"}, false,
         names{"1A2F", "6F48", "8B6A", "2B04"}, std::nullopt},
        {"names that begin with -, after --", {"--fake-out", "--", "-C.HOL", "-d.HOL"}, false,
         names{"-C.HOL", "-d.HOL"}, std::nullopt},
        {"POSIXLY_CORRECT: options after a name", {"1A2F", "--delete", "3C15"}, true, names{"1A2F", "3C15"},
         std::nullopt},
        {"POSIXLY_CORRECT: a dry run after the names", {"--delete", "1A2F", "-n"}, true, names{"1A2F"},
         std::nullopt},
        {"POSIXLY_CORRECT: the age after the action", {"--fake-out", "--older-than=30"}, true, names{}, 30},
        {"a name without --: -C takes it", {"--fake-out", "-C.HOL"}, false, std::nullopt, std::nullopt},
        {"names and an age", {"--delete", "--older-than=30", "1A2F"}, false, std::nullopt, std::nullopt},
        {"an age without an action", {"--older-than=30"}, false, std::nullopt, std::nullopt},
        {"a negative age", {"--delete", "--older-than=-30"}, false, std::nullopt, std::nullopt},
        {"an empty age", {"--fake-out", "--older-than="}, false, std::nullopt, std::nullopt},
        {"a dry run without an action", {"-n", "--", "1A2F"}, false, std::nullopt, std::nullopt},
        {"a dry run of the report", {"--list", "--dry-run"}, false, std::nullopt, std::nullopt},
        // A dry run previews the run that acts, files it would put back included.
        {"a parked file comes back old: dry run", {"--delete", "-n", "--older-than=30"}, false, names{}, 30,
         parked_old},
        {"a parked file comes back old", {"--delete", "--older-than=30"}, false, names{}, 30, parked_old},
        {"a parked file takes its name back: dry run", {"--delete", "-n", "--", "0009.hol"}, false,
         names{"0009.hol"}, std::nullopt, parked_twin},
        {"a parked file takes its name back", {"--delete", "--", "0009.hol"}, false, names{"0009.hol"},
         std::nullopt, parked_twin},
        {"a lone act file named: dry run", {"--delete", "-n", "--", "9E8D.ACT", "9E8D"}, false,
         names{"9E8D.ACT", "9E8D"}, std::nullopt},
        {"a lone act file named in another case", {"--delete", "--", "9e8d.act"}, false, names{"9e8d.act"},
         std::nullopt},
        {"a lone act file is not faked out", {"--fake-out", "--", "9E8D.ACT"}, false, names{"9E8D.ACT"},
         std::nullopt},
        {"a parked act file comes back lone: dry run", {"--delete", "-n", "--", "0007.ACT"}, false,
         names{"0007.ACT"}, std::nullopt, parked_lone},
        {"a parked act file comes back lone", {"--delete", "--", "0007.ACT"}, false, names{"0007.ACT"},
         std::nullopt, parked_lone},
    };
    // clang-format on
    const std::string ended = std::to_string(ended_process_id().value_or(99999));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        lay_out(dir, entries);
        write_whole_file(dir + "/.HOL/1234.HOL", hole_text);
        for (const auto& [name, days] : ages) back_date(dir + "/" + name, days);
        std::map<std::string, double> age_of(std::begin(ages), std::end(ages));
        std::vector<std::pair<std::string, std::string>> parked;  // (entry, the name it comes back as)
        for (auto [name, content, days] : c.extra) {
            if (std::size_t pid = name.find("PID"); pid != std::string::npos) {
                name.replace(pid, 3, ended);
                parked.emplace_back(name, name.substr(0, name.rfind(".tomrix-")));
            }
            write_whole_file(dir + "/" + name, content);
            back_date(dir + "/" + name, days);
            age_of[name] = days;
        }
        const std::map<std::string, std::string> before = station_snapshot(dir);

        model_run model{read_back(dir), {}, {}, {}, 0, {}};
        const station laid_out = model.now;
        // A run that acts first puts back what an ended run parked, where
        // the name is free, and a dry run acts as if it had; the Windows
        // build never parks.
        for (const auto& [entry, name] : parked) {
            if (on_windows() || model.now.count(name) != 0) continue;
            model.now[name] = model.now.at(entry);
            model.now.erase(entry);
            age_of[name] = age_of[entry];
        }
        model.snapshot = model.now;
        model.hole_lists = hole_lists_in_order(model.now);
        bool fake_out = std::find(c.arguments.begin(), c.arguments.end(), "--fake-out") != c.arguments.end();
        bool dry_run = std::find(c.arguments.begin(), c.arguments.end(), "-n") != c.arguments.end() ||
                       std::find(c.arguments.begin(), c.arguments.end(), "--dry-run") != c.arguments.end();
        std::vector<std::string> acted = c.names.value_or(names{});
        if (c.older_than) {
            for (const std::string& hole : model.hole_lists) {
                auto age = age_of.find(hole);
                // back_date adds a minute to each age.
                bool older = age != age_of.end() && age->second * 86400 + 60 > *c.older_than * 86400.0;
                if (file_number_of(hole) && older) acted.push_back(hole);
            }
        }
        unsigned long acted_on = 0, lone_named = 0;
        bool all_done = play_script_action(model, acted, fake_out, acted_on, lone_named);
        const station acted_model = model.now;  // what acting comes to, also for a dry run
        if (dry_run || !c.names) model.now = laid_out;

        if (c.posixly_correct) set_environment("POSIXLY_CORRECT", "1");
        program_result result = run_with_arguments(TOMRIX_BINARY, dir, c.arguments);
        if (c.posixly_correct) set_environment("POSIXLY_CORRECT", std::nullopt);
        EXPECT_EQ(result.exit_status, !c.names ? 2 : all_done ? 0 : 1) << result.output << result.errors;
        EXPECT_EQ(read_back(dir), model.now) << result.output << result.errors;
        if (!c.names || dry_run) {
            EXPECT_EQ(station_snapshot(dir), before) << "the station changed";
        }
        EXPECT_TRUE(path_exists(dir + "/.HOL/1234.HOL")) << "a hidden directory's file was touched";
        if (c.names) {
            std::erase(result.output, '\r');  // Windows ends its lines with CR LF
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t end; (end = result.output.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                lines.push_back(result.output.substr(start, end - start));
            }
            ASSERT_EQ(lines.size(), acted.size()) << result.output;
            for (const std::string& line : lines) {
                bool nothing = line.size() > 14 && line.substr(line.size() - 14) == ": nothing done";
                EXPECT_EQ(line.find(": would ") != std::string::npos, dry_run && !nothing) << line;
                // A delete says "not deleted" exactly when the hole list
                // stays, whatever became of its act file.
                std::size_t colon = line.find(": ");
                if (nothing || fake_out || colon == std::string::npos) continue;
                std::string words = line.substr(colon + 2);
                bool says_kept = words.rfind("not ", 0) == 0 || words.rfind("would not ", 0) == 0;
                EXPECT_EQ(says_kept, acted_model.count(line.substr(0, colon)) != 0) << line;
            }
        }
        remove_tree(dir);
    }
}

}  // namespace
