/*
 * Checks the clock and date texts made from a LocalTime, using fixed values instead of the system
 * clock.
 */
#include <gtest/gtest.h>

#include "eds/eds_time.h"

namespace plexor::eds {
namespace {

TEST(format_eds_time, TwelveHourRule) {
    struct Case {
        int hour;
        int minute;
        const char* expected;
    };
    // Noon is the edge to keep: 12:00 stays "12:00AM", while 12:01 is already "00:01PM". Midnight
    // is "00:00AM", not "12:00AM".
    const Case cases[] = {
        {0, 0, "00:00AM"},   {0, 5, "00:05AM"},  {0, 15, "00:15AM"},  {9, 5, "09:05AM"},
        {11, 59, "11:59AM"}, {12, 0, "12:00AM"}, {12, 1, "00:01PM"},  {12, 30, "00:30PM"},
        {12, 59, "00:59PM"}, {13, 7, "01:07PM"}, {18, 45, "06:45PM"}, {23, 59, "11:59PM"},
    };
    for (const Case& c : cases) {
        const LocalTime time{2024, 3, 7, c.hour, c.minute};

        EXPECT_EQ(format_eds_time(time), c.expected) << c.hour << ":" << c.minute;
    }
}

TEST(format_eds_date, MonthDayYearPadded) {
    EXPECT_EQ(format_eds_date(LocalTime{2024, 3, 7, 0, 0}), "03-07-2024");
    EXPECT_EQ(format_eds_date(LocalTime{1999, 12, 31, 0, 0}), "12-31-1999");
}

}  // namespace
}  // namespace plexor::eds
