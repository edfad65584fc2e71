// What TeX (or makeinfo) reads from a text, and the comparison of a formatted
// text with its source.
//
// This judges the formatter from outside: it has its own small reader of
// category codes and shares no routine of format/ that decides layout, so a
// fault in the formatter cannot hide itself here.
#pragma once

#include <cstddef>
#include <string_view>

// How the texts were formatted: the settings that change what is compared.
struct ReadingOptions {
    bool texinfo = false;           // Texinfo's reading (-@)
    bool math_by_kind = false;      // -m or -d: math delimiters compare as their kind
    bool at_is_letter = false;      // '@' is a letter from the start (.sty, .cls, .dtx)
    bool tabular_verbatim = false;  // -t: tabular environments compare byte for byte
};

// Returned by first_reading_difference when both texts read the same.
constexpr std::size_t no_reading_difference = static_cast<std::size_t>(-1);

// Compares what is read from input and from output (the formatter's output of
// input); returns the byte offset in input where the first difference begins,
// or no_reading_difference. Verbatim material and comment texts compare byte
// for byte; everything else as TeX's (or makeinfo's) eyes read it.
std::size_t first_reading_difference(std::string_view input, std::string_view output,
                                     const ReadingOptions& options);
