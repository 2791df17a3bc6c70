// The station that the key tests run on: three hole lists, each with its
// act file, and the checks of what one d did to it.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/temp_station.h"

class three_hole_lists : public temp_station {
  protected:
    inline static const std::vector<std::string> hole_lists = {"1A2F.HOL", "2B04.HOL", "3C15.HOL"};

    void SetUp() override {
        temp_station::SetUp();
        make_station();
    }

    // The station afresh, for the next case of a table.
    void make_station() {
        clear_station();
        for (const std::string& hole_list : hole_lists) {
            write(hole_list, hole_text);
            write(act_file_of(hole_list), "partial");
        }
    }

    // Exactly one hole list is gone, with its act file; nothing else changed.
    void expect_one_deleted() {
        std::set<std::string> left = names();
        int deleted = 0;
        for (const std::string& hole_list : hole_lists) {
            bool gone = left.erase(hole_list) == 0;
            EXPECT_EQ(left.erase(act_file_of(hole_list)) == 0, gone) << hole_list;
            deleted += gone ? 1 : 0;
        }
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(left, std::set<std::string>{}) << "files made";
    }

    int hole_lists_left() {
        int left = 0;
        for (const std::string& hole_list : hole_lists) left += exists(hole_list) ? 1 : 0;
        return left;
    }

  private:
    static std::string act_file_of(const std::string& hole_list) { return hole_list.substr(0, 4) + ".ACT"; }
};
