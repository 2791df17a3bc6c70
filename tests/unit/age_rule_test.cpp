// The age rule of --older-than: more than the days ago, in whole seconds.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/age_rule.h"

namespace {

TEST(selection_by_age, more_than_the_days_ago) {
    constexpr std::int64_t now = 2000000000, day = 86400;
    EXPECT_FALSE(is_older_than(now - 30 * day, 30, now));
    EXPECT_TRUE(is_older_than(now - 30 * day - 1, 30, now));
    EXPECT_FALSE(is_older_than(now, 0, now));
    EXPECT_TRUE(is_older_than(now - 1, 0, now));
    EXPECT_FALSE(is_older_than(now + day, 0, now));  // a time to come
    EXPECT_TRUE(is_older_than(0, 999999, now + 999999 * day + 1));
}

}  // namespace
