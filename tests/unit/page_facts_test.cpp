// The lines a review page shows of one hole list, from facts made by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/page_facts.h"
#include "station_writer.h"

namespace {

const hole_list_summary header_2000{1, 2000, 1, 100, 100, 100};

page_facts facts_of(const std::string& name, std::optional<hole_list_summary> holes,
                    std::optional<directory_record> record) {
    page_facts facts;
    facts.names = derive_hole_file_names(name);
    facts.holes = holes;
    facts.record = record;
    return facts;
}

// The file number, then PG.DIR's lines when it has an entry, then the
// status measured against the entry's length (-1 without one); a name
// without a file number is said to be ignored, whatever else is known.
TEST(page_lines, the_number_the_directory_entry_and_the_status) {
    const directory_record record =
        make_directory_record(0x1A2F, 1999, "Keps", "G4ABC", "ALL", "", 1000000000);
    const std::string entry_lines =
        "         To:      ALL\n"
        "       From:    G4ABC\n"
        "       Time: 09/09 01:46\n"
        "      Title: Keps" +
        std::string(35, ' ') + "\n";
    struct page_case {
        const char* name;
        page_facts facts;
        std::string lines;
    };
    // clang-format off
    const page_case cases[] = {
        {"with its entry", facts_of("1A2F.HOL", header_2000, record),
         "File Number: 1A2F\n" + entry_lines +
         "     Length: 2000  (PG.DIR said 1999)\n     Status: 95% complete, 1 holes\n"},
        {"without an entry", facts_of("1A2F.HOL", header_2000, std::nullopt),
         "File Number: 1A2F\n     Length: 2000  (PG.DIR said -1)\n     Status: 95% complete, 1 holes\n"},
        {"unreadable, with its entry", facts_of("1A2F.HOL", std::nullopt, record),
         "File Number: 1A2F\n" + entry_lines + "Can't scan .HOL file!\n     Length: 1999\n"},
        {"unreadable, without an entry", facts_of("1a2f.hol", std::nullopt, std::nullopt),
         "File Number: 1a2f\nCan't scan .HOL file!\n"},
        {"no file number", facts_of("NOTES.HOL", header_2000, record),
         "What's this?  A non-numeric filename (NOTES)?  Ignored.\n"},
        {"a name's control bytes shown safely", facts_of("1\x1b[2J.HOL", std::nullopt, std::nullopt),
         "File Number: 1?[2J\nCan't scan .HOL file!\n"},
        {"no number and control bytes", facts_of("\x07X.HOL", std::nullopt, std::nullopt),
         "What's this?  A non-numeric filename (?X)?  Ignored.\n"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(format_page_lines(c.facts, text_charset::utf8), c.lines) << c.name;
}

// Untrusted bytes of the name and the entry show in the charset given.
TEST(page_lines, shown_in_the_charset_given) {
    const directory_record record =
        make_directory_record(0x1A2F, 2000, "\xb3 Keps", "G4ABC", "ALL", "", 1000000000);
    page_facts facts = facts_of("1A2F\xb3.HOL", header_2000, record);
    std::string utf8 = format_page_lines(facts, text_charset::utf8);
    std::string ascii = format_page_lines(facts, text_charset::ascii);
    EXPECT_EQ(utf8.substr(0, utf8.find('\n')), "File Number: 1A2F\u2502");
    EXPECT_EQ(ascii.substr(0, ascii.find('\n')), "File Number: 1A2F?");
    EXPECT_NE(utf8.find("Title: \u2502 Keps"), std::string::npos) << utf8;
    EXPECT_NE(ascii.find("Title: ? Keps"), std::string::npos) << ascii;
    for (unsigned char byte : ascii) EXPECT_LT(byte, 0x80) << ascii;
}

}  // namespace
