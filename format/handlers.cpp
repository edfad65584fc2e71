// Category handlers and environment actions: the routines that lay out the
// structure of a document.
//
// Environments raise the indentation by one level and lists by two, with
// their items written one level further out than the list body. Sectional
// commands report and clear every open nesting level. Three kinds of command
// take their argument along with them: a braced argument, the rest of the
// input line, or an index entry that must never be broken.
//
// Every routine works on the current token (yytext, yyleng). Routines that
// read raw input after the token copy what they still need of it first,
// because a refill of the scanner's buffer may move the token.
#include "format/format.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"
#include "style/style.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Openers and closers of the whole document: they stand on lines of their
// own but do not indent the document body.
constexpr std::string_view level_neutral_openers[] = {"\\begin{document}", "\\document", "\\topmatter"};
constexpr std::string_view level_neutral_closers[] = {"\\end{document}", "\\endtopmatter", "\\enddocument"};

// The lists that have scanner rules of their own. A \begin of one of them
// that reaches the generic environment routine (because blanks or an
// argument follow it) still opens a list, so that its \end closes it cleanly.
constexpr std::string_view ruled_list_names[] = {
    "description", "enumerate", "itemize", "list", "thebibliography", "trivlist",
};

// The LaTeX verbatim openers, as they stand inside the braces of \begin.
constexpr std::string_view verbatim_names[] = {"{verbatim}", "{verbatim*}"};

// The math environments with scanner rules of their own, likewise.
constexpr std::string_view inline_math_names[] = {"{math}"};
constexpr std::string_view display_math_names[] = {"{displaymath}"};

// Labels of the level reports run here.
constexpr const char* end_of_environment = "end of environment";
constexpr const char* end_of_list = "end of list";
constexpr const char* start_of_list_item = "start of list item";
constexpr const char* start_of_sectional_division = "start of sectional division";

bool token_begins_with(std::string_view prefix)
{
    return token_text().starts_with(prefix);
}

template <std::size_t N>
bool token_is_one_of(const std::string_view (&texts)[N])
{
    for (std::string_view text : texts)
        if (token_text() == text)
            return true;
    return false;
}

// Reports a brace, bracket or parenthesis left open at a structural point.
void report_open_groups(const char* where)
{
    check_brace_level(where, 0);
    check_bracket_level(where, 0);
    check_paren_level(where, 0);
}

// Reports and clears every open level: a sectional division starts afresh.
void reset_all_levels()
{
    check_brace_level(start_of_sectional_division, 1);
    check_bracket_level(start_of_sectional_division, 1);
    check_paren_level(start_of_sectional_division, 1);
    check_math_level(start_of_sectional_division, 1);
    check_environment_level(start_of_sectional_division, 1);
}

// A Texinfo block command (@ifset NAME, @enumerate A, @quotation Note) takes
// the rest of its input line as its argument, so the line is copied with it
// instead of being refilled. The level opens at the command's own line.
void open_texinfo_block(int delta)
{
    trim_to_indent();
    if (output_length > indent_column())
        out_newline();
    std::string token{token_text()};
    out_token(token);
    change_environment_level(delta, token);
    copy_line_rest();
}

bool is_texinfo_block_command()
{
    return texinfo_mode && token_begins_with("@");
}

// Length of a \begin opener of one of the names at the start of the token,
// blanks before its brace included; 0 when the token is no such opener.
template <std::size_t N>
std::size_t opener_length(std::string_view token, const std::string_view (&names)[N])
{
    constexpr std::string_view begin = "\\begin";
    if (!token.starts_with(begin))
        return 0;
    std::size_t brace = begin.size();
    while (brace < token.size() && (token[brace] == ' ' || token[brace] == '\t'))
        ++brace;
    for (std::string_view name : names)
        if (token.substr(brace).starts_with(name))
            return brace + name.size();
    return 0;
}

// Cuts the current token back to its first length characters, when it is longer.
void cut_token(std::size_t length)
{
    if (length < static_cast<std::size_t>(yyleng))
        yyless(static_cast<int>(length));
}

// True for a \begin of one of the lists with scanner rules of their own.
bool opens_ruled_list()
{
    if (!token_begins_with("\\begin"))
        return false;
    std::string_view name = environment_name(token_text());
    for (std::string_view list : ruled_list_names)
        if (name == list)
            return true;
    return false;
}

// Formats one of the two messages of copy_braced_argument with the command.
void report_command(const char* format, const std::string& command)
{
    char text[128];
    std::snprintf(text, sizeof text, format, command.c_str());
    error_message(text);
}

} // namespace

// Handler for environment tokens: \begin{x}, \end{x}, and the plain TeX and
// Texinfo commands listed under environment.
void do_environment()
{
    // A verbatim opener with blanks or an argument after it on its line comes
    // here as one token. Cut it back to the opener (before anything reads
    // input) so that the rest of the line is copied as part of the body.
    if (std::size_t opener = opener_length(token_text(), verbatim_names); opener > 0) {
        cut_token(opener);
        do_verbatim();
        return;
    }
    // So are \begin{math} and \begin{displaymath}, so that their \end closes them.
    if (std::size_t opener = opener_length(token_text(), inline_math_names); opener > 0) {
        cut_token(opener);
        begin_inline_math();
        return;
    }
    if (std::size_t opener = opener_length(token_text(), display_math_names); opener > 0) {
        cut_token(opener);
        begin_display_math();
        return;
    }
    squeeze_yytext();
    const StyleEntry* entry = lookup_environment(token_text());
    if (entry != nullptr && entry->handler != do_environment) {
        entry->handler();
        return;
    }
    if (opens_ruled_list()) {
        begin_list();
        return;
    }
    if (token_begins_with("\\end") || token_begins_with("@end ") || token_text() == "\\egroup")
        end_environment();
    else
        begin_environment();
}

// Writes an opening token on a line of its own and indents what follows by one level.
void begin_environment()
{
    squeeze_yytext();
    if (is_texinfo_block_command()) {
        open_texinfo_block(+1);
        return;
    }
    // Taken before writing: a hook run after the token may read on and move it.
    const std::string token{token_text()};
    const bool opens_level = !token_is_one_of(level_neutral_openers);
    out_token_line(token_text());
    if (opens_level)
        change_environment_level(+1, token);
}

// Writes a closing token on a line of its own, back at its opener's indentation.
void end_environment()
{
    if (token_begins_with("@end ")) {
        const StyleEntry* entry = lookup_environment(token_text());
        if (entry != nullptr && entry->handler == do_list) {
            end_list();
            return;
        }
    }
    after_token_hook = idle_hook;
    if (!token_begins_with("@"))
        squeeze_yytext();
    // Lowered before the token is written, so the closer lines up with its opener.
    if (!token_is_one_of(level_neutral_closers))
        change_environment_level(-1, token_text());
    out_token_line(token_text());
    report_open_groups(end_of_environment);
}

// Handler for list commands: opens or closes a list.
void do_list()
{
    squeeze_yytext();
    if (token_begins_with("\\end") || token_begins_with("@end"))
        end_list();
    else
        begin_list();
}

// Writes a list opener on a line of its own; the list body is two levels deeper.
void begin_list()
{
    if (!token_begins_with("@"))
        squeeze_yytext();
    if (is_texinfo_block_command()) {
        open_texinfo_block(+2);
        return;
    }
    const std::string token{token_text()};
    out_token_line(token_text());
    change_environment_level(+2, token);
}

// Writes a list closer on a line of its own, back at its opener's indentation.
void end_list()
{
    after_token_hook = idle_hook;
    if (!token_begins_with("@"))
        squeeze_yytext();
    change_environment_level(-2, token_text());
    out_token_line(token_text());
    report_open_groups(end_of_list);
}

// Writes an item line one level further out than the item's text.
void do_list_item()
{
    squeeze_yytext();
    shift_environment_level(-1);
    if (token_begins_with("@")) {
        // A Texinfo item holds its whole line.
        do_newline_before();
        copy_line_rest();
    } else {
        out_token_line(token_text());
    }
    shift_environment_level(+1);
    report_open_groups(start_of_list_item);
}

// Handler for sectional commands: every open level is reported and cleared,
// and the command starts a line at indentation 0.
void do_chapter()
{
    reset_all_levels();
    do_newline_before();
}

// Handler for sectional commands whose title is the rest of their line.
void do_chapter_line()
{
    reset_all_levels();
    do_newline_before();
    copy_line_rest();
}

// Handler for commands that stand on a line of their own.
void do_standalone()
{
    out_token_line(token_text());
}

// Handler for commands whose braced argument is copied along with them.
void do_command_argument()
{
    do_default();
    copy_braced_argument();
}

// Handler for commands whose argument is the rest of their line.
void do_command_line()
{
    do_newline_before();
    copy_line_rest();
}

// Copies the braced argument after the command, from its '{' to the matching
// '}', unchanged. An '@' escapes the character after it (@{ and @} do not count).
void copy_braced_argument()
{
    const std::string command{token_text()};
    SkippedSpace skipped;
    int c = skip_white_space(skipped);
    if (c != '{') {
        // The white space that separated the command from the next word stays.
        give_back_white_space(c, skipped);
        report_command("expected braced argument after `%.39s'", command);
        return;
    }
    unget_char(c);
    // The argument is copied as it stands: a blank in it never wraps.
    no_wrap = 1;
    int depth = 0;
    do {
        c = get_char();
        if (c == end_of_input)
            break;
        if (c == '\n') {
            report_command("unexpected newline inside braced argument of `%.39s'", command);
            depth = 0;
        }
        if (c == '@') {
            out_char(c);
            c = get_char();
            if (c == end_of_input)
                break;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
        out_char(c);
    } while (depth > 0);
    no_wrap = 0;
}

namespace {

// The line end that copy_line_rest consumed was the first of a blank line's
// two: the scanner never sees it, so the paragraph break is made here, as
// paragraph_end makes it. Otherwise what was read goes back unchanged, and
// the next line still begins a line for the scanner's line-start rules.
void keep_blank_line_after_copied_line()
{
    std::string blanks;
    int c = get_char();
    while (c == ' ' || c == '\t') {
        blanks += static_cast<char>(c);
        c = get_char();
    }
    if (c == '\n') {
        unget_char(c);
        paragraph_end();
        return;
    }
    unget_char(c);
    for (auto blank = blanks.rbegin(); blank != blanks.rend(); ++blank)
        unget_char(*blank);
    // Reading the line end again marks the scanner as at the start of a line.
    unget_char('\n');
    get_char();
}

} // namespace

// Copies the rest of the input line and ends the output line. The copied text
// is an argument that its command reads up to the line end (a Texinfo title,
// item or block argument), so it is never broken across lines.
void copy_line_rest()
{
    no_wrap = 1;
    int c = end_of_input;
    for (;;) {
        // A run without line ends is written at once: nothing in it wraps.
        if (copy_input_run(line_end_stops) >= 0)
            continue;
        c = get_char();
        if (c == end_of_input || c == '\n')
            break;
        out_char(c);
    }
    no_wrap = 0;
    out_char('\n');
    if (c == '\n')
        keep_blank_line_after_copied_line();
}

// Handler for index commands: the command starts a line, and its braced
// argument is copied unbroken, however long.
void do_index()
{
    after_token_hook = idle_hook;
    do_footnote();
    SkippedSpace skipped;
    int c = skip_white_space(skipped);
    if (c != '{') {
        // The white space that separated the command from the next word stays.
        give_back_white_space(c, skipped);
        return;
    }
    no_wrap = 1;
    int depth = 0;
    do {
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        out_char(c);
        c = get_char();
    } while (depth != 0 && c != end_of_input);
    // The entry produces no text: end its line without adding or losing a space.
    if (c == '\n') {
        paragraph_end();
        if (output_char_back(0) == ' ') {
            trim_trailing_blanks(0);
            out_newline();
        }
    } else if (c == ' ' || c == '\t') {
        out_newline();
    } else if (c != '%') {
        if (!texinfo_mode)
            out_char('%');
        out_newline();
    }
    no_wrap = 0;
    if (c != '\n')
        unget_char(c);
}
