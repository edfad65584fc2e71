// The banner's date text, from fixed broken-down times.
#include "format/banner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

std::tm make_time(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_wday = weekday;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

std::string banner_date(const std::tm& when)
{
    char text[banner_date_length + 1];
    std::memset(text, 'X', sizeof text);
    format_banner_date(when, text);
    return text;
}

} // namespace

TEST(BannerDate, FixedFieldsWithLeadingZeros)
{
    struct Case {
        std::tm when;
        const char* expected;
    };
    const Case cases[] = {
        // The 3rd of a month and single-digit times keep their leading zeros.
        {make_time(1995, 6, 3, 6, 9, 5, 7), "Sat Jun 03 09:05:07 1995"},
        {make_time(2000, 1, 1, 6, 0, 0, 0), "Sat Jan 01 00:00:00 2000"},
        {make_time(2026, 12, 31, 4, 23, 59, 59), "Thu Dec 31 23:59:59 2026"},
        {make_time(2024, 2, 29, 4, 12, 30, 45), "Thu Feb 29 12:30:45 2024"},
        {make_time(1999, 10, 10, 0, 10, 10, 10), "Sun Oct 10 10:10:10 1999"},
        // Every name of both tables in its place.
        {make_time(2001, 3, 5, 1, 1, 2, 3), "Mon Mar 05 01:02:03 2001"},
        {make_time(2001, 4, 17, 2, 1, 2, 3), "Tue Apr 17 01:02:03 2001"},
        {make_time(2001, 5, 2, 3, 1, 2, 3), "Wed May 02 01:02:03 2001"},
        {make_time(2001, 7, 13, 5, 1, 2, 3), "Fri Jul 13 01:02:03 2001"},
        {make_time(2001, 8, 13, 1, 1, 2, 3), "Mon Aug 13 01:02:03 2001"},
        {make_time(2001, 9, 13, 4, 1, 2, 3), "Thu Sep 13 01:02:03 2001"},
        {make_time(2001, 11, 13, 2, 1, 2, 3), "Tue Nov 13 01:02:03 2001"},
    };
    for (const Case& c : cases) {
        std::string text = banner_date(c.when);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(text.size(), 24u);
    }
}

TEST(BannerDate, MatchesTheCLibraryForRealTimes)
{
    // Real times from the library: the same fields as its own "%a %b %d %H:%M:%S %Y".
    for (std::time_t t : {std::time_t{0}, std::time_t{802972800}, std::time_t{1700000000},
                          std::time_t{1709208000}}) {
        std::tm when{};
        gmtime_r(&t, &when);
        char expected[64];
        std::strftime(expected, sizeof expected, "%a %b %d %H:%M:%S %Y", &when);
        EXPECT_EQ(banner_date(when), expected);
    }
}

TEST(BannerDate, OutOfRangeFieldsStayWithinTheBuffer)
{
    // No C library time has these, but the text must stay 24 characters and terminated.
    std::tm when = make_time(2000, 1, 1, 0, 0, 0, 0);
    when.tm_wday = 9;
    when.tm_mon = -1;
    when.tm_mday = 123456;
    when.tm_year = 2147483647;
    std::string text = banner_date(when);
    EXPECT_EQ(text.size(), 24u);
}
