// localedef into a temporary folder, removed when the test process ends.
#include "support/made_locale.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "support/temp_station.h"

namespace {

struct locale_folder {
    std::string path = make_temp_dir();
    std::map<std::string, bool> made;
    ~locale_folder() { remove_tree(path); }
};

bool has_localedef() { return std::system("command -v localedef >/dev/null 2>&1") == 0; }

}  // namespace

std::optional<made_locale> make_locale(const std::string& name, const std::string& source,
                                       const std::string& charmap, std::string& why) {
    static locale_folder folder;
    if (!has_localedef()) {
        why = "no localedef here to make " + name + " with";
        return std::nullopt;
    }
    auto [place, first] = folder.made.try_emplace(name, false);
    if (first) {
        // -c: warnings about the source (there are some for Shift_JIS) give
        // a status of 1, and the locale is made all the same.
        std::string command = "localedef -c -i " + source + " -f " + charmap + " '" + folder.path + "/" +
                              name + "' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        (void)status;
        struct stat made {};
        place->second = stat((folder.path + "/" + name + "/LC_CTYPE").c_str(), &made) == 0;
    }
    if (!place->second) {
        // Where localedef is, the locale must be made: a test that skipped
        // here would pass on a machine without the locales' sources.
        ADD_FAILURE() << "localedef could not make " << name << " from " << source << " and " << charmap;
        why = "no " + name;
        return std::nullopt;
    }
    return made_locale{folder.path, name};
}
