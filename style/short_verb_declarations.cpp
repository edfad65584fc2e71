// Declarations of short verb delimiters, noticed as their commands are
// dispatched: \MakeShortVerb, \MakeShortVerb* and fancyvrb's \DefineShortVerb
// make a character a delimiter, \DeleteShortVerb and \UndefineShortVerb undo
// it, and a class or package listed under the category short-verb (ltxdoc,
// shortvrb, doc, ...) makes '|' one when \documentclass, \LoadClass,
// \usepackage or \RequirePackage loads it.
//
// The command's argument is read ahead raw and given back whole, so that the
// command and its argument are then formatted as before. The declaration
// takes effect at once: its own argument names the character only after a
// backslash (\|), a control symbol the scanner never splits.
#include "style/style.h"

#include "driver/settings.h"
#include "format/short_verb.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

enum class Declares {
    make,       // \MakeShortVerb*{\c}: an optional star
    define,     // \DefineShortVerb[options]{\c}: an optional bracket group
    remove,     // \DeleteShortVerb{\c}
    load,       // \usepackage[options]{names}: classes or packages
};

struct Declaration {
    std::string_view command;
    Declares declares;
};

constexpr Declaration declarations[] = {
    {"\\MakeShortVerb", Declares::make},
    {"\\DefineShortVerb", Declares::define},
    {"\\DeleteShortVerb", Declares::remove},
    {"\\UndefineShortVerb", Declares::remove},
    {"\\documentclass", Declares::load},
    {"\\LoadClass", Declares::load},
    {"\\usepackage", Declares::load},
    {"\\RequirePackage", Declares::load},
};

// The shortest and longest command above: most control words are ruled out
// by their length alone.
constexpr std::size_t shortest_command = [] {
    std::size_t shortest = declarations[0].command.size();
    for (const Declaration& declaration : declarations)
        shortest = std::min(shortest, declaration.command.size());
    return shortest;
}();
constexpr std::size_t longest_command = [] {
    std::size_t longest = 0;
    for (const Declaration& declaration : declarations)
        longest = std::max(longest, declaration.command.size());
    return longest;
}();

// The delimiter that the classes and packages of the category short-verb declare.
constexpr int package_delimiter = '|';

// How far an argument is read ahead at most; everything read is given back,
// and the scanner can always take back this much.
constexpr std::size_t read_ahead_limit = 1024;

constexpr bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Raw characters read past the command, kept so that they can all be given back.
class ReadAhead {
public:
    // The next raw character, or end_of_input (also once the limit is reached).
    int next()
    {
        if (read_.size() >= read_ahead_limit)
            return end_of_input;
        int c = input();
        if (c != end_of_input)
            read_ += static_cast<char>(c);
        return c;
    }

    // Gives back everything read, then makes the command the token again.
    void give_back(std::string_view command)
    {
        for (auto c = read_.rbegin(); c != read_.rend(); ++c)
            unput(static_cast<unsigned char>(*c));
        retake_token(command);
    }

private:
    std::string read_;
};

// Skips a comment up to and including its line end; false at the end of input.
bool skip_comment(ReadAhead& in)
{
    for (int c = in.next(); c != '\n'; c = in.next()) {
        if (c == end_of_input)
            return false;
    }
    return true;
}

// The next character that is neither white space nor in a comment, as TeX
// skips them between a command and its arguments. A blank line ends a
// paragraph, and with it the search: end_of_input is returned for it.
int skip_space(ReadAhead& in)
{
    int line_ends = 0;
    for (;;) {
        int c = in.next();
        if (c == '\n') {
            if (++line_ends > 1)
                return end_of_input;
        } else if (c == '%') {
            if (!skip_comment(in))
                return end_of_input;
            line_ends = 1;
        } else if (!is_blank(c)) {
            return c;
        }
    }
}

// Reads a group whose opener has been read, up to its closer at brace depth
// 0, and appends its text to text. A comment goes with its line end, as in
// TeX. A blank line or the end of input inside the group gives false.
bool read_group(ReadAhead& in, int closer, std::string& text)
{
    int depth = 0;
    int line_ends = 0;   // line ends since the last character other than a blank
    for (;;) {
        int c = in.next();
        if (c == end_of_input)
            return false;
        if (c == '\n') {
            if (++line_ends > 1)
                return false;
        } else if (c == '%') {
            if (!skip_comment(in))
                return false;
            line_ends = 1;
            continue;
        } else if (!is_blank(c)) {
            line_ends = 0;
        }
        if (c == '\\') {
            text += static_cast<char>(c);
            c = in.next();
            if (c == end_of_input)
                return false;
        } else if (c == closer && depth == 0) {
            return true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
        text += static_cast<char>(c);
    }
}

// The delimiter that an argument {\c} or \c names, c being the character that
// starts it; end_of_input when the argument is not of that form.
int read_delimiter_argument(ReadAhead& in, int c)
{
    const bool braced = c == '{';
    if (braced)
        c = in.next();
    if (c != '\\')
        return end_of_input;
    int delimiter = in.next();
    if (!may_delimit_short_verb(delimiter))
        return end_of_input;
    if (braced && in.next() != '}')
        return end_of_input;
    return delimiter;
}

// Whether a comma-separated list of names holds a class or package of the
// category short-verb. Blanks and line ends around a name are not part of it.
bool names_declare_short_verb(std::string_view names)
{
    constexpr std::string_view space = " \t\r\n";
    while (!names.empty()) {
        std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
        std::size_t first = name.find_first_not_of(space);
        if (first == std::string_view::npos)
            continue;
        name = name.substr(first, name.find_last_not_of(space) - first + 1);
        if (is_short_verb_entry(lookup_command(name)))
            return true;
    }
    return false;
}

// Reads the argument of a declaration and applies it.
void apply_declaration(ReadAhead& in, Declares declares)
{
    int c = skip_space(in);
    if (declares == Declares::make && c == '*')
        c = skip_space(in);
    if ((declares == Declares::define || declares == Declares::load) && c == '[') {
        std::string options;
        if (!read_group(in, ']', options))
            return;
        c = skip_space(in);
    }
    if (declares == Declares::load) {
        std::string names;
        if (c == '{' && read_group(in, '}', names) && names_declare_short_verb(names))
            start_short_verb(package_delimiter);
        return;
    }
    int delimiter = read_delimiter_argument(in, c);
    if (delimiter == end_of_input)
        return;
    if (declares == Declares::remove)
        stop_short_verb(delimiter);
    else
        start_short_verb(delimiter);
}

// The declaration that the control word is, or nullptr.
const Declaration* find_declaration(std::string_view word)
{
    if (word.size() < shortest_command || word.size() > longest_command)
        return nullptr;
    for (const Declaration& declaration : declarations) {
        if (word == declaration.command)
            return &declaration;
    }
    return nullptr;
}

} // namespace

// Notices a short verb declaration in the current control word before it is
// dispatched, reading its argument ahead and giving it back. Texinfo has no
// short verbs.
void note_short_verb_declaration()
{
    const Declaration* declaration = find_declaration(token_text());
    if (declaration == nullptr || texinfo_mode != 0)
        return;
    // The token must stay as it is; the read may move the buffer under it.
    const std::string command{token_text()};
    ReadAhead in;
    apply_declaration(in, declaration->declares);
    in.give_back(command);
}
