// Locales that a test makes for itself with localedef, so that it runs the
// same on a machine that has none installed (a fresh Debian has only C and
// C.UTF-8). The program finds them through LOCPATH.
#pragma once

#include <optional>
#include <string>

struct made_locale {
    std::string locpath;  // the folder to give the program as LOCPATH
    std::string name;     // the name to give it as LC_ALL
};

// Makes `name` (say "ja_JP.SJIS") from the locale source `source` ("ja_JP")
// and the charmap `charmap` ("SHIFT_JIS") in a temporary folder of this
// test process's own, once per name. Nothing when localedef is missing
// (the reason in `why`, to skip with); a failure of the test when it is
// there and cannot make the locale.
std::optional<made_locale> make_locale(const std::string& name, const std::string& source,
                                       const std::string& charmap, std::string& why);
