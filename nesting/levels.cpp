// The five nesting counters, the lines where their levels opened, the names
// of open environments, and the reports about them.
//
// The formatter moves the counters as it meets openers and closers and asks
// for checks at chosen points (a blank line, the end of an environment, a
// sectional command, the end of the input). A level that is not zero there,
// or that falls below zero at any time, is reported with the lines where the
// open levels began. Every report is counted; formatting always goes on.
#include "nesting/levels.h"

#include "driver/driver.h"
#include "driver/settings.h"
#include "style/style.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

int brace_level = 0;
int bracket_level = 0;
int paren_level = 0;
int math_level = 0;
int environment_level = 0;

int brace_lines[recorded_levels];
int bracket_lines[recorded_levels];
int paren_lines[recorded_levels];
int math_lines[recorded_levels];
int environment_lines[recorded_levels];
char* environment_names[recorded_levels];

namespace {

// Math set aside while a text group inside it is open (\text{...}): the
// brace level inside the group, and the math level with its lines.
struct SetAsideMath {
    int brace_level;
    int level;
    int lines[recorded_levels];
};
std::vector<SetAsideMath> math_set_aside;

// At most this many open levels are listed in a report: entries 1 to 24.
constexpr int listed_levels = recorded_levels - 1;

// A line list breaks into rows of this many entries.
constexpr int row_length = 5;

// Plural endings of a report's header: for the noun and for "line".
struct PluralWords {
    const char* noun;
    const char* line;
};

// Everything a report needs to know about one counter.
struct Counter {
    int* level;
    int* lines;
    char** names;             // environments only
    const char* message;      // sign word, where-label, reset text
    const char* header;       // follows a tab; takes the two plural words
    PluralWords many;         // level above 1
    PluralWords one;          // level 1
};

// The math message has room for the sign word too, so that a closer without
// opener reads "negative math mode level ...".
constexpr Counter brace_counter{&brace_level, brace_lines, nullptr,
                                "%.8s brace level at %.80s%s",
                                "Unclosed open brace%s at line%s", {"s", "s"}, {"", ""}};
constexpr Counter bracket_counter{&bracket_level, bracket_lines, nullptr,
                                  "%.8s bracket level at %.80s%s",
                                  "Unclosed open bracket%s at line%s", {"s", "s"}, {"", ""}};
constexpr Counter paren_counter{&paren_level, paren_lines, nullptr,
                                "%.8s parenthesis level at %.80s%s",
                                "Unclosed open parenthes%s at line%s", {"es", "s"}, {"is", ""}};
constexpr Counter math_counter{&math_level, math_lines, nullptr,
                               "%.8s math mode level at %.80s%s",
                               "Unclosed math environment%s at line%s", {"s", "s"}, {"", ""}};
constexpr Counter environment_counter{&environment_level, environment_lines, environment_names,
                                      "%.8s environment level at %.80s%s",
                                      "Unclosed open environment%s at line%s", {"s", "s"}, {"", ""}};

// Whether level k has entries in the tables.
constexpr bool recorded(int level)
{
    return level >= 0 && level < recorded_levels;
}

// Reports a level that is not zero; with reset, sets it back to zero.
void check_level(const Counter& counter, const char* where, int reset)
{
    int& level = *counter.level;
    if (level == 0)
        return;
    char text[192];
    std::snprintf(text, sizeof text, counter.message, level < 0 ? "negative" : "positive",
                  where != nullptr ? where : "", reset != 0 ? ": reset to zero" : "");
    error_message(text);
    if (level > 0) {
        const PluralWords& words = level > 1 ? counter.many : counter.one;
        std::fputc('\t', stderr);
        std::fprintf(stderr, counter.header, words.noun, words.line);
        print_line_list(counter.lines, counter.names, level < listed_levels ? level : listed_levels);
    }
    if (reset != 0) {
        level = 0;
        counter.lines[0] = 0;
        if (counter.names != nullptr) {
            std::free(counter.names[0]);
            counter.names[0] = nullptr;
        }
    }
}

// Moves a brace, bracket, parenthesis or math counter by one and records or
// clears the line of the level; a level below zero is reported and reset.
// It runs for every bracket of the text: built into each caller, with its
// counter known, it is a few instructions.
[[gnu::always_inline]] inline void change_level(const Counter& counter, int delta)
{
    int& level = *counter.level;
    if (delta < 0 && recorded(level))
        counter.lines[level] = 0;
    level += delta;
    if (level < 0)
        check_level(counter, "this line", 1);
    if (delta > 0 && recorded(level))
        counter.lines[level] = line_number;
}

// The partner of each math opener that closes like an environment.
struct MathPair {
    const char* open;
    const char* close;
};
constexpr MathPair math_pairs[] = {
    {"\\[", "\\]"}, {"\\(", "\\)"}, {"$$", "$$"}, {"$", "$"}, {"", ""},
};

// Whether an environment opened under open_name may be closed under close_name.
bool names_match(const char* open_name, const char* close_name)
{
    char first = open_name[0];
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '@')
        return std::strcmp(open_name, close_name) == 0;
    for (const MathPair& pair : math_pairs) {
        if (std::strcmp(open_name, pair.open) == 0)
            return std::strcmp(close_name, pair.close) == 0;
    }
    return false;
}

} // namespace

// One brace level deeper (+1) or shallower (-1).
void change_brace_level(int delta)
{
    change_level(brace_counter, delta);
}

// One bracket level deeper (+1) or shallower (-1).
void change_bracket_level(int delta)
{
    change_level(bracket_counter, delta);
}

// One parenthesis level deeper (+1) or shallower (-1).
void change_paren_level(int delta)
{
    change_level(paren_counter, delta);
}

// One math level deeper (+1) or shallower (-1). Math inside math is reported
// at once, with the lines of every open math level; the level stays.
void change_math_level(int delta)
{
    change_level(math_counter, delta);
    if (math_level > 1) {
        error_message("illegal nested math environments");
        std::fputs("\tUnclosed math environments at lines", stderr);
        print_line_list(math_lines, nullptr, math_level < listed_levels ? math_level : listed_levels);
    }
}

// Opens (delta > 0) or closes (delta < 0) environment levels for token. A
// closer's name is compared with its opener's; an opener's name and line are
// recorded at the level it reaches.
void change_environment_level(int delta, std::string_view token)
{
    if (delta < 0 && recorded(environment_level)) {
        compare_environment_names(environment_names[environment_level], environment_name(token));
        std::free(environment_names[environment_level]);
        environment_names[environment_level] = nullptr;
        environment_lines[environment_level] = 0;
    }
    environment_level += delta;
    if (environment_level < 0)
        check_environment_level("this line", 1);
    if (delta > 0 && recorded(environment_level)) {
        environment_lines[environment_level] = line_number;
        char* name = dupstr(environment_name(token));
        std::free(environment_names[environment_level]);
        environment_names[environment_level] = name;
    }
}

// Moves the indentation depth alone: no names, no lines, no report.
void shift_environment_level(int delta)
{
    environment_level += delta;
}

// Reports an open or negative brace level at where.
void check_brace_level(const char* where, int reset)
{
    check_level(brace_counter, where, reset);
    // Braces cleared by a sectional command close every text group inside math.
    if (reset)
        math_set_aside.clear();
}

// Reports an open or negative bracket level at where.
void check_bracket_level(const char* where, int reset)
{
    check_level(bracket_counter, where, reset);
}

// Reports an open or negative parenthesis level at where.
void check_paren_level(const char* where, int reset)
{
    check_level(paren_counter, where, reset);
}

// Reports an open or negative math level at where.
void check_math_level(const char* where, int reset)
{
    check_level(math_counter, where, reset);
}

// Reports an open or negative environment level at where, with the names.
void check_environment_level(const char* where, int reset)
{
    check_level(environment_counter, where, reset);
}

// The effect of one character of comment text: its braces, brackets and
// parentheses count like those of the text. Its dollars do not: the math
// level decides where the formatter may add blanks and line ends unhidden,
// and a '$' in a comment (`% $Id$`, `% costs $5`) opens no math for TeX.
void count_nesting_char(int c)
{
    switch (c) {
    case '{': change_brace_level(+1); break;
    case '}': change_brace_level(-1); break;
    case '[': change_bracket_level(+1); break;
    case ']': change_bracket_level(-1); break;
    case '(': change_paren_level(+1); break;
    case ')': change_paren_level(-1); break;
    default: break;
    }
}

// Reports a closer whose name does not pair with its opener's; a missing name
// counts as the empty one.
void compare_environment_names(const char* open_name, const char* close_name)
{
    if (open_name == nullptr)
        open_name = "";
    if (close_name == nullptr)
        close_name = "";
    if (names_match(open_name, close_name))
        return;
    error_message("begin/end environment name mismatch");
    int open_line = recorded(environment_level) ? environment_lines[environment_level] : 0;
    std::fprintf(stderr, "\tbegin {%s} at line %d: end {%s} at line %d\n", open_name, open_line,
                 close_name, line_number);
}

// Writes entries 1 to count of a line table, five to a row, each further row
// after two tabs; names (environments only) follow their lines in braces.
void print_line_list(const int* lines, char* const* names, int count)
{
    for (int k = 1; k <= count; ++k) {
        if (k > 1 && (k - 1) % row_length == 0)
            std::fputs("\t\t", stderr);
        std::fprintf(stderr, " %d", lines[k]);
        if (names != nullptr && names[k] != nullptr)
            std::fprintf(stderr, " {%s}", names[k]);
        if (k % row_length == 0 && k < count)
            std::fputc('\n', stderr);
    }
    if (count > 0)
        std::fputc('\n', stderr);
}

// A text group inside math has just opened: '$' there opens math again, so
// the math level is set aside until the group's closing brace.
void set_math_aside()
{
    SetAsideMath saved{brace_level, math_level, {}};
    std::memcpy(saved.lines, math_lines, sizeof math_lines);
    math_set_aside.push_back(saved);
    math_level = 0;
    std::memset(math_lines, 0, sizeof math_lines);
}

// After a closing brace: the math of every text group it closed comes back.
void bring_math_back()
{
    while (!math_set_aside.empty() && brace_level < math_set_aside.back().brace_level) {
        const SetAsideMath& saved = math_set_aside.back();
        math_level = saved.level;
        std::memcpy(math_lines, saved.lines, sizeof math_lines);
        math_set_aside.pop_back();
    }
}

// Whether some text group inside math is open.
bool math_is_set_aside()
{
    return !math_set_aside.empty();
}

// Every counter at zero with empty line tables, every recorded environment
// name released, and no math set aside.
void reset_levels()
{
    brace_level = 0;
    bracket_level = 0;
    paren_level = 0;
    math_level = 0;
    environment_level = 0;
    for (int* lines : {brace_lines, bracket_lines, paren_lines, math_lines, environment_lines})
        std::fill(lines, lines + recorded_levels, 0);
    for (char*& name : environment_names) {
        std::free(name);
        name = nullptr;
    }
    math_set_aside.clear();
}
