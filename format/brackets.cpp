// The actions for the six bracket characters: they move the nesting levels.
//
// An opener is counted before it is written, so its level records its own
// line; a closer after, so a surplus closer is reported once it stands in
// the output.
#include "format/format.h"

#include "format/line_tail.h"
#include "nesting/levels.h"

#include <string_view>

namespace {

// Commands whose braced argument is typeset as text, also inside math:
// there a blank counts and '$' opens math again.
constexpr std::string_view text_group_commands[] = {
    "text", "mbox", "hbox", "fbox", "textrm", "textbf", "textit", "texttt", "textsf", "textup",
    "textsl", "textsc", "textmd", "textnormal", "intertext", "shortintertext", "emph",
};

// Whether the output line ends in one of those commands, blanks after it allowed.
bool line_ends_in_text_group_command()
{
    int end = output_length;
    while (end > 0 && output_line[end - 1] == ' ')
        --end;
    int start = end;
    while (start > 0 && ((output_line[start - 1] >= 'a' && output_line[start - 1] <= 'z') ||
                         (output_line[start - 1] >= 'A' && output_line[start - 1] <= 'Z')))
        --start;
    if (start == end || start == 0 || output_line[start - 1] != '\\' ||
        escaped_in_output_line(start - 1))
        return false;
    const std::string_view name{output_line + start, static_cast<std::size_t>(end - start)};
    for (std::string_view command : text_group_commands)
        if (name == command)
            return true;
    return false;
}

} // namespace

// '{': one brace level deeper; after \text and its kin inside math, text again.
void open_brace()
{
    change_brace_level(+1);
    if (math_level > 0 && line_ends_in_text_group_command())
        set_math_aside();
    do_default();
}

// '}': closes a brace level, and with it a text group inside math.
void close_brace()
{
    do_default();
    change_brace_level(-1);
    if (math_is_set_aside())
        bring_math_back();
}

// '[': one bracket level deeper.
void open_bracket()
{
    change_bracket_level(+1);
    do_default();
}

// ']': closes a bracket level.
void close_bracket()
{
    do_default();
    change_bracket_level(-1);
}

// '(': one parenthesis level deeper.
void open_paren()
{
    change_paren_level(+1);
    do_default();
}

// ')': closes a parenthesis level.
void close_paren()
{
    do_default();
    change_paren_level(-1);
}

// The common case of a bracket character in running text, taken without the
// handler's calls: one that moves its level and goes on the line as it
// stands, because it fits and nothing else is to be done for it. That is
// what the handler would do: count, and write the token as do_default
// writes one that fits on a line at its indentation. Where more is to be
// done (an opening brace in math that opens a text group; a closer with no
// opener is reported), it returns false and does nothing.
bool take_plain_bracket(char c)
{
    if (output_length < indent_column() || output_length + 1 > line_width || output_length + 1 >= flush_length)
        return false;
    switch (c) {
    case '{':
        if (math_level > 0 && line_ends_in_text_group_command())
            return false;
        change_brace_level(+1);
        break;
    case '}':
        if (brace_level <= 0)
            return false;
        break;
    case '[':
        change_bracket_level(+1);
        break;
    case ']':
        if (bracket_level <= 0)
            return false;
        break;
    case '(':
        change_paren_level(+1);
        break;
    case ')':
        if (paren_level <= 0)
            return false;
        break;
    default:
        return false;
    }
    output_line[output_length++] = c;
    output_line[output_length] = '\0';
    switch (c) {
    case '}':
        change_brace_level(-1);
        if (math_is_set_aside())
            bring_math_back();
        break;
    case ']':
        change_bracket_level(-1);
        break;
    case ')':
        change_paren_level(-1);
        break;
    default:
        break;
    }
    return true;
}
