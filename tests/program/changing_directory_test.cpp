// Another process changes the station while TOMRIX walks it: files vanish
// before their page, new ones appear, act files come and go. No page comes
// twice, new files are not reviewed, and nothing unchosen is deleted.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "support/tally_rows.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"

namespace {

std::string hex_base(const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02X", prefix, i);
    return text;
}

using changing_directory = temp_station;

TEST_F(changing_directory, walk_reviews_each_file_once_and_deletes_only_the_chosen) {
    constexpr int originals = 16;
    std::map<std::string, std::string> act_of;  // base -> act content
    for (int i = 0; i < originals; ++i) {
        std::string base = hex_base("A", i);
        write(base + ".HOL", hole_text);
        act_of[base] = "partial " + base;
        write(base + ".ACT", act_of[base]);
    }
    std::mt19937 random(7);
    std::set<std::string> vanished, added;
    std::map<std::string, char> chosen;  // original base -> key
    std::vector<std::string> pages;
    terminal_session session(TOMRIX_BINARY, dir);
    for (;;) {
        auto summary_shown = [&] { return is_summary_row(session.row(tally_screen_row(tally::continued))); };
        ASSERT_TRUE(session.wait_until([&] {
            return summary_shown() || (session.row(22).find("C D F Q :") != std::string::npos &&
                                       (pages.empty() || session.row(7) != "File Number: " + pages.back()));
        })) << "neither a new page nor the summary";
        if (summary_shown()) break;
        std::string base = session.row(7).substr(13);
        pages.push_back(base);
        bool gone = vanished.count(base) != 0;
        if (gone) {
            EXPECT_EQ(session.row(8), "Can't scan .HOL file!") << base;
        }
        // Change the directory before answering, as a second process would:
        // files of its own appear and vanish, originals disappear.
        std::string churn = hex_base("C", static_cast<int>(pages.size() % 8));
        if (exists(churn + ".HOL")) {
            unlink((churn + ".HOL").c_str());
            unlink((churn + ".ACT").c_str());
        } else {
            write(churn + ".HOL", hole_text);
            write(churn + ".ACT", "churn");
        }
        std::string victim = hex_base("A", static_cast<int>(random() % originals));
        if (random() % 3 == 0 && chosen.count(victim) == 0 && victim != base && exists(victim + ".HOL")) {
            unlink((victim + ".HOL").c_str());
            vanished.insert(victim);
        }
        std::string fresh = hex_base("B", static_cast<int>(added.size()));
        write(fresh + ".HOL", hole_text);
        write(fresh + ".act", "new");
        added.insert(fresh);
        char key = base[0] == 'A' ? "cdf"[random() % 3] : 'c';
        if (base[0] == 'A') chosen[base] = key;
        session.send(std::string(1, key));
        if (gone && key != 'c') {
            // Its hole list cannot be deleted any more.
            ASSERT_TRUE(session.wait_for_text(24, "Hit any key to continue ...")) << base;
            EXPECT_EQ(session.row(23), "Couldn't delete hole file!");
            session.send("x");
        }
    }
    int status = session.wait_for_exit();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << session.raw_output;
    std::set<std::string> unique(pages.begin(), pages.end());
    EXPECT_EQ(unique.size(), pages.size()) << "a page came twice";
    for (const std::string& base : pages) EXPECT_EQ(added.count(base), 0u) << "new file reviewed: " << base;
    for (int i = 0; i < originals; ++i) {
        std::string base = hex_base("A", i);
        EXPECT_EQ(unique.count(base), 1u) << "original not reviewed: " << base;
        char key = chosen.count(base) ? chosen[base] : 'c';
        bool removed = key == 'd' || key == 'f';
        EXPECT_EQ(exists(base + ".HOL"), !removed && vanished.count(base) == 0) << base;
        if (removed && vanished.count(base) == 0) {
            EXPECT_FALSE(exists(base + ".ACT")) << base;
        } else {
            // Not chosen, or its hole list had vanished so D stopped there.
            EXPECT_EQ(read(base + ".ACT"), act_of[base]) << base;
        }
        EXPECT_EQ(exists(base + ".DL"), key == 'f') << base;
    }
    for (const std::string& base : added) {
        EXPECT_EQ(read(base + ".HOL"), hole_text);
        EXPECT_EQ(read(base + ".act"), "new");
    }
}

}  // namespace
