// Checks on what quillfold writes, shared by the end-to-end tests and the real-document run.
//
// The formatter may move, add and remove white space, and it may add a few
// characters of its own ('%' before a line end it makes, "\ %" for a backslash
// at the end of a line, '%' after a line ending in '{'). What it must never do
// is lose the author's text: every character of the input that is not white
// space has to reach the output, in order. The one character it drops on
// purpose is the tie that stands right before a citation command.
//
// Header only, so that every test program can include it without a build change.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace text_checks {

// White space as the formatter sees it: blank, tab, line feed, vertical tab,
// form feed, carriage return. Bytes 128 to 255 and NUL are text.
constexpr bool is_white(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool is_name_char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@';
}

// Where the first character that did not reach the output stands in the input.
struct LostText {
    std::size_t offset = 0;   // byte offset in the input
    int line = 1;             // its input line, counted from 1
    std::string context;      // the input around it, for the failure message
};

struct LostTextOptions {
    bool texinfo = false;               // -@: @cite is a citation command too
    std::size_t check_up_to = std::string_view::npos;  // only input before this offset must survive
};

namespace detail {

// True when a citation command (one that drops the tie before it) starts at
// position i: \cite, \nocite, and @cite in Texinfo mode, as whole control words.
inline bool citation_at(std::string_view text, std::size_t i, bool texinfo)
{
    auto word_at = [&](std::string_view word) {
        if (text.substr(i, word.size()) != word)
            return false;
        std::size_t end = i + word.size();
        return end >= text.size() || !is_name_char(static_cast<unsigned char>(text[end]));
    };
    return word_at("\\cite") || word_at("\\nocite") || (texinfo && word_at("@cite"));
}

// A tie that the formatter may drop: '~' followed, after white space only, by
// a citation command.
inline bool droppable_tie(std::string_view input, std::size_t i, bool texinfo)
{
    if (input[i] != '~')
        return false;
    std::size_t j = i + 1;
    while (j < input.size() && is_white(static_cast<unsigned char>(input[j])))
        ++j;
    return citation_at(input, j, texinfo);
}

inline std::string printable(std::string_view text)
{
    std::string shown;
    for (unsigned char c : text) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (c < 32 || c == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else
            shown += static_cast<char>(c);
    }
    return shown;
}

} // namespace detail

// Returns where text was lost, or nothing when every non-white-space character
// of the input (up to options.check_up_to) appears in the output in order.
// The output may hold further characters anywhere; only the author's text is
// checked. Matching is greedy, which is exact for "is a subsequence of".
inline std::optional<LostText> find_lost_text(std::string_view input, std::string_view output,
                                              LostTextOptions options = {})
{
    std::size_t end = std::min(options.check_up_to, input.size());
    std::size_t j = 0;
    int line = 1;
    for (std::size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(input[i]);
        if (c == '\n')
            ++line;
        if (is_white(c) || detail::droppable_tie(input, i, options.texinfo))
            continue;
        while (j < output.size() && static_cast<unsigned char>(output[j]) != c)
            ++j;
        if (j == output.size()) {
            std::size_t from = i >= 40 ? i - 40 : 0;
            LostText lost;
            lost.offset = i;
            lost.line = line;
            lost.context = detail::printable(input.substr(from, i - from)) + "[[" +
                           detail::printable(input.substr(i, 1)) + "]]" +
                           detail::printable(input.substr(i + 1, 40));
            return lost;
        }
        ++j;
    }
    return std::nullopt;
}

// The offset where the given input line (counted from 1) begins; the input's
// size when it has fewer lines. Lets a caller check only the lines before a
// point where the run stopped.
inline std::size_t line_start_offset(std::string_view input, int line)
{
    std::size_t offset = 0;
    for (int l = 1; l < line; ++l) {
        std::size_t nl = input.find('\n', offset);
        if (nl == std::string_view::npos)
            return input.size();
        offset = nl + 1;
    }
    return offset;
}

// A readable verdict for test failure messages: "" when nothing was lost.
inline std::string describe_lost_text(std::string_view input, std::string_view output,
                                      LostTextOptions options = {})
{
    auto lost = find_lost_text(input, output, options);
    if (!lost)
        return "";
    return "input line " + std::to_string(lost->line) + " (offset " + std::to_string(lost->offset) +
           ") did not reach the output: " + lost->context;
}

// True when a diagnostic stream holds a report of AddressSanitizer,
// UndefinedBehaviorSanitizer or LeakSanitizer.
inline bool has_sanitizer_report(std::string_view diagnostics)
{
    return diagnostics.find("ERROR: AddressSanitizer") != std::string_view::npos ||
           diagnostics.find("ERROR: LeakSanitizer") != std::string_view::npos ||
           diagnostics.find("runtime error:") != std::string_view::npos ||
           diagnostics.find("SUMMARY: UndefinedBehaviorSanitizer") != std::string_view::npos;
}

} // namespace text_checks
