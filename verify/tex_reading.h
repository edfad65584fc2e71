// What TeX (or makeinfo) reads from a text, and the comparison of a formatted
// text with its source.
//
// This judges the formatter from outside: it has its own small reader of
// category codes and shares no routine of format/ that decides layout, so a
// fault in the formatter cannot hide itself here.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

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

// The kinds of token that a reading is made of.
enum class ReadingKind : unsigned char {
    control_word,        // TeX: backslash and letters; Texinfo: '@' and letters
    control_symbol,      // backslash (or '@') and one other character; a control space is "\ " ("@ ")
    character,           // any other character, one byte
    space,               // a run of blanks and at most one line end
    paragraph,           // one or more blank lines
    comment,             // the text of a comment, trailing blanks removed
    verbatim,            // text compared byte for byte, line ends normalised
    obeyed_line,         // a line after \obeylines: byte for byte, trailing blanks removed
    environment_begin,   // \begin{name} of a math, verbatim or copied environment: the name
    environment_end,     // \end{name} of a math environment: the name
    inline_math_open,    // $ \( \begin{math}
    inline_math_close,   // $ \) \end{math}
    display_math_open,   // $$ \[ \begin{displaymath}
    display_math_close,  // $$ \] \end{displaymath}
    line_argument,       // Texinfo: the rest of a line command's line, blanks folded
    line_end,            // Texinfo: the end of a line command's line
};

// One token of a reading: its kind, where it starts in its text, and the text
// it is compared by (a view into the text read, or a fixed spelling).
struct ReadingToken {
    ReadingKind kind;
    std::size_t offset;
    std::string_view text;
};

// The whole reading of a text, for tests and diagnostics; the views point into text.
std::vector<ReadingToken> read_tokens(std::string_view text, const ReadingOptions& options);

// Whether two tokens read the same under the options.
bool same_reading(const ReadingToken& a, const ReadingToken& b, const ReadingOptions& options);
