// Format-off regions: text that is kept exactly as the author wrote it.
//
// A comment line "% quillfold: off" (in Texinfo "@c quillfold: off" or
// "@comment quillfold: off") starts a region that runs up to and including the
// comment line "% quillfold: on" (in Texinfo "@c" or "@comment" again) or to
// the end of the input. Such a line holds nothing but the comment, blanks and
// tabs before it allowed; the comment's text, with blanks and tabs trimmed at
// both ends, is exactly the switch. Macros that read to the end of their line
// (a \Begin that takes its line as an argument, \obeylines groups) do not
// survive refilling; inside a region nothing is wrapped, indented, trimmed or
// protected with '%', and only line ends become CR LF as everywhere else.
//
// Nothing inside a region is moved, but the nesting counters still follow it,
// so that an environment opened inside and closed after it raises no false
// report and the indentation after the region is right. The count is a small
// reading of the text, not a second formatter: braces, brackets, parentheses
// and math shifts as the token rules count them in text (not after a '\' or
// as "@{"/"@}", and not in comments), \begin{name} and \end{name}, and the
// commands that the command table makes environments, lists or verb commands.
#include "format/format.h"

#include "driver/settings.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"
#include "style/style.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view switch_off = "quillfold: off";
constexpr std::string_view switch_on = "quillfold: on";

// The Texinfo commands whose line is a comment line.
constexpr std::string_view texinfo_comment_commands[] = {"@comment", "@c"};

// The lists that have token rules of their own, so that they open a list
// whatever the command table says.
constexpr std::string_view ruled_list_names[] = {
    "description", "enumerate", "itemize", "list", "thebibliography", "trivlist",
};

// Openers and closers of the whole document: they indent nothing.
constexpr std::string_view level_neutral_words[] = {
    "\\document", "\\topmatter", "\\enddocument", "\\endtopmatter",
};

constexpr bool is_blank(int c) { return c == ' ' || c == '\t'; }
constexpr bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_name_char(int c) { return is_letter(c) || c == '@'; }
constexpr bool is_white(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Whether the line is the comment line of the switch word in the current
// mode: '%' outside Texinfo, "@c" or "@comment" (not followed by a letter) in it.
bool is_switch_line(std::string_view line, std::string_view word)
{
    while (!line.empty() && is_blank(static_cast<unsigned char>(line.front())))
        line.remove_prefix(1);
    if (!texinfo_mode)
        return line.starts_with("%") && trim_blanks(line.substr(1)) == word;
    for (std::string_view command : texinfo_comment_commands) {
        if (!line.starts_with(command))
            continue;
        std::string_view text = line.substr(command.size());
        if (!text.empty() && is_letter(static_cast<unsigned char>(text.front())))
            return false;
        return trim_blanks(text) == word;
    }
    return false;
}

// Whether the text read so far after a Texinfo comment command can still
// grow into blanks, the off switch and blanks.
bool may_become_switch_off(std::string_view text)
{
    while (!text.empty() && is_blank(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (text.size() <= switch_off.size())
        return switch_off.starts_with(text);
    return text.starts_with(switch_off) && trim_blanks(text.substr(switch_off.size())).empty();
}

// In Texinfo the comment's text follows its command in the input. It is read
// only as far as it can still be the switch; otherwise it is given back, so
// that the comment is copied as any other. On success rest holds the text,
// and the line end after it has been read.
bool read_texinfo_switch_off(std::string& rest)
{
    int c = get_char();
    while (c != end_of_input && c != '\n') {
        rest += static_cast<char>(c);
        if (!may_become_switch_off(rest))
            break;
        c = get_char();
    }
    if ((c == '\n' || c == end_of_input) && trim_blanks(rest) == switch_off)
        return true;
    if (c == '\n')
        unget_char(c);
    for (auto back = rest.rbegin(); back != rest.rend(); ++back)
        unget_char(static_cast<unsigned char>(*back));
    return false;
}

// The off line is written as a comment line is, but always on a line of its
// own: the region after it starts a line, and the switch stays recognisable.
void write_switch_line(std::string_view token, std::string_view rest)
{
    trim_trailing_blanks(0);
    if (output_length > 0)
        out_newline();
    in_comment = 1;
    after_token_hook = idle_hook;
    out_token(token);
    out_string(rest);
    out_newline();
    in_comment = 0;
}

// ---- The count of the nesting levels inside a region ----------------------

// The closing text of the verbatim body being passed over ("\end{verbatim}",
// "@end example"), empty outside one, and how much of it the text has matched.
// A verbatim body counts nothing, as the copy of its environment counts
// nothing; its opener and its closing text move the environment level as they
// do outside a region. Should the region end inside the body, the copy goes on
// to the end of the body, since what follows is verbatim text still and its
// closing line must not reach the formatter as an unpaired closer.
std::string verbatim_end;
std::size_t verbatim_matched = 0;

// Math opened or closed by $, $$, \(, \[, \) and \], or by the math and
// displaymath environments: display math (and inline math under -d) is also
// an environment level, named by its delimiter.
void open_math(bool display, std::string_view token)
{
    change_math_level(+1);
    if (display || display_for_inline)
        change_environment_level(+1, token);
}

void close_math(bool display, std::string_view token)
{
    if (display || display_for_inline)
        change_environment_level(-1, token);
    change_math_level(-1);
}

void shift_math(bool display, std::string_view token)
{
    if (math_level <= 0)
        open_math(display, token);
    else
        close_math(display, token);
}

void start_verbatim_body(std::string_view opener, std::string end)
{
    change_environment_level(+1, opener);
    verbatim_end = std::move(end);
    verbatim_matched = 0;
}

// Passes over verbatim text from position i. The closing text is matched as
// the verbatim copy matches it: anywhere, one character after the other.
std::size_t pass_verbatim_body(std::string_view text, std::size_t i)
{
    while (i < text.size()) {
        if (text[i++] != verbatim_end[verbatim_matched]) {
            verbatim_matched = 0;
            continue;
        }
        if (++verbatim_matched == verbatim_end.size()) {
            change_environment_level(-1, verbatim_end);
            verbatim_end.clear();
            verbatim_matched = 0;
            return i;
        }
    }
    verbatim_matched = 0;   // a line end breaks every partial match
    return i;
}

// \begin{name} or \end{name}, as the token rules and the environment
// handlers take it: lists by two levels, the document by none, verbatim
// bodies passed over, math as math, every other environment by one.
void count_environment(const std::string& token, bool opening)
{
    const std::string name = environment_name(token);
    auto is_ruled_list = [&name] {
        for (std::string_view list : ruled_list_names)
            if (name == list)
                return true;
        return false;
    };
    const int sign = opening ? +1 : -1;
    if (name == "verbatim" || name == "verbatim*") {
        if (opening)
            start_verbatim_body(token, "\\end{" + name + "}");
        return;   // a closer without its body stops a formatting run; here it is left alone
    }
    if (name == "math" || name == "displaymath") {
        if (opening)
            open_math(name == "displaymath", token);
        else
            close_math(name == "displaymath", token);
        return;
    }
    if (is_ruled_list()) {
        change_environment_level(2 * sign, token);
        return;
    }
    if (name == "document")
        return;
    const StyleEntry* entry = lookup_environment(token);
    if (entry == nullptr || entry->handler == do_environment || entry->handler == do_tabular) {
        change_environment_level(sign, token);
    } else if (entry->handler == do_list) {
        change_environment_level(2 * sign, token);
    } else if (entry->handler == do_verbatim && opening) {
        start_verbatim_body(token, "\\end{" + name + "}");
    }
}

// After \begin or \end ending at j: the braced name, blanks before the brace
// allowed, as the environment rules take it (two letters or more, maybe a
// star). Returns where the count goes on.
std::size_t count_begin_or_end(std::string_view text, std::size_t j, bool opening)
{
    std::size_t brace = j;
    while (brace < text.size() && is_blank(static_cast<unsigned char>(text[brace])))
        ++brace;
    if (brace >= text.size() || text[brace] != '{')
        return j;
    std::size_t end = brace + 1;
    while (end < text.size() && is_letter(static_cast<unsigned char>(text[end])))
        ++end;
    if (end - brace - 1 < 2)
        return j;
    if (end < text.size() && text[end] == '*')
        ++end;
    if (end >= text.size() || text[end] != '}')
        return j;
    std::string token = opening ? "\\begin" : "\\end";
    token += text.substr(brace, end + 1 - brace);
    count_environment(token, opening);
    return end + 1;
}

// The delimited text of a verb command (\verb|x|) counts nothing. Here it
// runs to its delimiter or to the end of the line.
std::size_t pass_verb_text(std::string_view text, std::size_t j, std::string_view word)
{
    if (word == "\\verb" && j < text.size() && text[j] == '*')
        ++j;   // the \verb* token
    const bool starred = word.substr(1).starts_with("verb");
    if (j >= text.size())
        return j;
    const int delimiter = static_cast<unsigned char>(text[j]);
    if (is_name_char(delimiter) || is_white(delimiter) || (delimiter == '*' && starred))
        return j;
    std::size_t close = text.find(static_cast<char>(delimiter), j + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

// A control word or an @-command that the command table makes an
// environment or list opener or closer, as do_environment and do_list tell them.
void count_table_block(std::string_view word, const StyleEntry& entry)
{
    for (std::string_view neutral : level_neutral_words)
        if (word == neutral)
            return;
    const bool closing = word.starts_with("\\end") || word == "\\egroup";
    const int sign = closing ? -1 : +1;
    if (entry.handler == do_environment)
        change_environment_level(sign, word);
    else if (entry.handler == do_list)
        change_environment_level(2 * sign, word);
}

// A backslash at i: an escaped character, a math bracket or a control word.
std::size_t count_backslash(std::string_view text, std::size_t i)
{
    if (i + 1 >= text.size())
        return i + 1;
    const int next = static_cast<unsigned char>(text[i + 1]);
    if (!is_name_char(next)) {
        switch (next) {
        case '(': open_math(false, "\\("); break;
        case '[': open_math(true, "\\["); break;
        case ')': close_math(false, "\\)"); break;
        case ']': close_math(true, "\\]"); break;
        default: break;
        }
        return i + 2;
    }
    std::size_t j = i + 1;
    while (j < text.size() && is_name_char(static_cast<unsigned char>(text[j])))
        ++j;
    const std::string_view word = text.substr(i, j - i);
    if (word == "\\begin" || word == "\\end")
        return count_begin_or_end(text, j, word == "\\begin");
    const StyleEntry* entry = lookup_command(word);
    if (entry == nullptr)
        return j;
    if (entry->handler == do_verb)
        return pass_verb_text(text, j, word);
    count_table_block(word, *entry);
    return j;
}

// An '@' at i: "@@", "@{" and "@}" are escaped characters everywhere; in
// Texinfo a comment command ends the count of the line (npos), "@end name"
// closes a block and an @-command opens one, as far as the table says.
std::size_t count_at_sign(std::string_view text, std::size_t i)
{
    if (i + 1 >= text.size())
        return i + 1;
    const int next = static_cast<unsigned char>(text[i + 1]);
    if (next == '@' || next == '{' || next == '}')
        return i + 2;
    if (!is_letter(next) || !texinfo_mode)
        return i + 1;
    std::size_t j = i + 1;
    while (j < text.size() && is_letter(static_cast<unsigned char>(text[j])))
        ++j;
    const std::string word{text.substr(i, j - i)};
    for (std::string_view comment : texinfo_comment_commands)
        if (word == comment)
            return std::string_view::npos;
    if (word == "@end") {
        std::size_t start = j;
        while (start < text.size() && is_blank(static_cast<unsigned char>(text[start])))
            ++start;
        std::size_t end = start;
        while (end < text.size() && is_letter(static_cast<unsigned char>(text[end])))
            ++end;
        if (start == j || end == start)
            return j;
        const std::string name{text.substr(start, end - start)};
        const StyleEntry* entry = lookup_command("@" + name);
        if (entry == nullptr)
            return end;
        const std::string token = "@end " + name;
        if (entry->handler == do_list)
            change_environment_level(-2, token);
        else if (entry->handler == do_environment || entry->handler == do_verbatim)
            change_environment_level(-1, token);
        return end;
    }
    const StyleEntry* entry = lookup_command(word);
    if (entry == nullptr)
        return j;
    if (entry->handler == do_list)
        change_environment_level(+2, word);
    else if (entry->handler == do_environment)
        change_environment_level(+1, word);
    else if (entry->handler == do_verbatim)
        start_verbatim_body(word, "@end " + word.substr(1));
    return j;
}

// Moves the nesting counters over one line of a region (without its line end).
void count_line(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (!verbatim_end.empty()) {
            i = pass_verbatim_body(text, i);
            continue;
        }
        const int c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '{':
        case '}':
        case '[':
        case ']':
        case '(':
        case ')':
            count_nesting_char(c);
            break;
        case '%':
            if (!texinfo_mode)
                return;   // a comment counts nothing here
            break;
        case '$':
            if (texinfo_mode)
                break;   // text in Texinfo
            if (i + 1 < text.size() && text[i + 1] == '$') {
                shift_math(true, "$$");
                ++i;
            } else {
                shift_math(false, "$");
            }
            break;
        case '\\':
            i = count_backslash(text, i);
            continue;
        case '@':
            i = count_at_sign(text, i);
            if (i == std::string_view::npos)
                return;
            continue;
        default:
            break;
        }
        ++i;
    }
}

// Copies the region line by line, unchanged, and counts each line at its own
// line number. Returns at the end of the input, or after the on line (and the
// rest of a verbatim body it stands in) with the line end read.
void copy_region()
{
    no_wrap = 1;
    bool region_open = true;
    std::string line;
    for (;;) {
        line.clear();
        int c = get_char();
        while (c != end_of_input && c != '\n') {
            line += static_cast<char>(c);
            c = get_char();
        }
        if (c == '\n')
            unget_char(c);
        const bool ends_region = region_open && is_switch_line(line, switch_on);
        count_line(line);
        out_string(line);
        if (c == end_of_input) {
            // The last line keeps its blanks; the output still ends in a line end.
            if (output_length > 0)
                out_newline();
            break;
        }
        get_char();
        out_newline();
        if (ends_region)
            region_open = false;
        if (!region_open && verbatim_end.empty()) {
            no_wrap = 0;
            // The formatter goes on as after any comment line.
            paragraph_end();
            return;
        }
    }
    no_wrap = 0;
}

} // namespace

// Called by do_comment for every comment. When the comment is the off switch
// on a line of its own, writes it, copies the region after it and returns
// true; otherwise returns false and reads nothing.
bool copy_format_off_region()
{
    if (!token_begins_line)
        return false;
    // Taken before reading on, which may move the scanner's buffer. The
    // carriage return of a CR LF line end belongs to the line end.
    std::string token{token_text()};
    if (token.ends_with('\r'))
        token.pop_back();
    std::string rest;
    if (texinfo_mode) {
        bool comment_command = false;
        for (std::string_view command : texinfo_comment_commands)
            comment_command = comment_command || token == command;
        if (!comment_command || !read_texinfo_switch_off(rest))
            return false;
    } else {
        if (!is_switch_line(token, switch_off))
            return false;
        get_char();   // the line end of the off line, or the end of the input
    }
    write_switch_line(token, rest);
    copy_region();
    return true;
}

// No verbatim body being passed over.
void reset_format_off()
{
    verbatim_end.clear();
    verbatim_matched = 0;
}
