// The comment banner's date text, kept apart so that it can be checked with fixed times.
#pragma once

#include <ctime>

// Length of the banner's date text, "Sat Jun 03 09:05:07 1995", without its NUL.
inline constexpr int banner_date_length = 24;

// Formats a broken-down local time as the banner shows it.
void format_banner_date(const std::tm& when, char (&text)[banner_date_length + 1]);
