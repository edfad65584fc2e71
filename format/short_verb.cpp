// Short verb texts. A document may make a character a \verb-like delimiter
// (\MakeShortVerb{\|}, or a class or package that does so); from then on the
// text from that character to its next occurrence on the same line is code
// that TeX reads character by character. Refilled or broken, it would change
// what is printed or stop TeX with "\verb ended by end of line", so it is
// written as one unit, as do_verb writes a \verb text.
//
// A delimiter reaches the formatter inside a text token (a run of text, a
// number, a sentence mark with its blanks). The token is cut back at the
// delimiter, and the text after the delimiter is read raw.
#include "format/short_verb.h"

#include "driver/settings.h"
#include "format/format.h"
#include "scanner/scanner.h"

#include <array>
#include <string>
#include <string_view>

int short_verb_count = 0;

namespace {

// The characters that open short verb texts now.
std::array<bool, 256> short_verb_delimiters{};

// The characters that end a text token of the scanner, and so can never be
// met inside one.
constexpr std::string_view token_breaking_characters = " \t\n\v\f\r$%&()@[\\]^_{}";

constexpr bool is_letter_or_digit(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Copies a short verb text whose delimiter is the current token's first
// character: up to the next same delimiter on the line, or, when none
// follows, up to (not including) the line end, which then stays a line end
// (joined to the next line it would change what TeX reads).
void copy_short_verb_text()
{
    const int delimiter = static_cast<unsigned char>(yytext[0]);
    after_token_hook = idle_hook;
    yyless(1);
    std::string text(1, static_cast<char>(delimiter));
    for (;;) {
        int c = get_char();
        if (c == end_of_input)
            break;
        if (c == '\n') {
            unget_char(c);
            keep_next_line_end = 1;
            break;
        }
        text += static_cast<char>(c);
        if (c == delimiter)
            break;
    }
    write_verb_text(text);
}

} // namespace

// Whether c can be declared a delimiter at all.
bool may_delimit_short_verb(int c)
{
    return c > 0 && c < 256 && !is_letter_or_digit(c) &&
           token_breaking_characters.find(static_cast<char>(c)) == std::string_view::npos;
}

// A declaration: c opens short verb texts from now on.
void start_short_verb(int delimiter)
{
    if (!may_delimit_short_verb(delimiter) || short_verb_delimiters[delimiter])
        return;
    short_verb_delimiters[delimiter] = true;
    ++short_verb_count;
}

// A declaration is undone: c is ordinary text again.
void stop_short_verb(int delimiter)
{
    if (!may_delimit_short_verb(delimiter) || !short_verb_delimiters[delimiter])
        return;
    short_verb_delimiters[delimiter] = false;
    --short_verb_count;
}

// Finds an active delimiter in the current text token: copies the short verb
// text it opens, or cuts the token back so that it opens the next one.
bool take_short_verb()
{
    // Texinfo has no short verbs: '|' and its kin are text there.
    if (texinfo_mode != 0)
        return false;
    std::string_view token = token_text();
    std::size_t at = 0;
    while (at < token.size() && !short_verb_delimiters[static_cast<unsigned char>(token[at])])
        ++at;
    if (at == token.size())
        return false;
    if (at > 0) {
        yyless(static_cast<int>(at));
        return false;
    }
    copy_short_verb_text();
    return true;
}

// A class or package name met as a command is plain text.
void do_short_verb()
{
    do_default();
}

// No character opens a short verb text: declarations last for one run.
void reset_short_verbs()
{
    short_verb_delimiters.fill(false);
    short_verb_count = 0;
}
