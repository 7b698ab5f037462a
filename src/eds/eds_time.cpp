/*
 * Takes the local clock apart and formats dates and times for the EDS file.
 */
#include "eds/eds_time.h"

#include <cstdio>
#include <ctime>

namespace plexor::eds {
namespace {

std::string two_digits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

LocalTime local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // std::tm counts years from 1900 and months from 0.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min};
}

std::string format_eds_date(const LocalTime& time) {
    return two_digits(time.month) + "-" + two_digits(time.day) + "-" + std::to_string(time.year);
}

std::string format_eds_time(const LocalTime& time) {
    int hour = time.hour;
    const char* suffix = "AM";
    // 12:00 gives "12:00AM", 12:30 "00:30PM", 13:05 "01:05PM" and 00:15 "00:15AM". The noon test
    // must come first, or 12:00 would become "00:00PM".
    if (hour == 12 && time.minute == 0) {
        // noon exactly keeps "12" and "AM"
    } else if (hour >= 12) {
        hour -= 12;
        suffix = "PM";
    }
    return two_digits(hour) + ":" + two_digits(time.minute) + suffix;
}

}  // namespace plexor::eds
