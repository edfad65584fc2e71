// Command dispatch: a control word goes to the handler of its category, and the
// argument pattern of its style word is copied after it through the token hook.
#include "style/style.h"
#include "style/keys.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "format/format.h"
#include "scanner/scanner.h"

#include <cstdio>
#include <string>
#include <string_view>

using style::command_key;
using style::is_name_char;
using style::is_white_space;

namespace {

// The character that closes a group opened by c, or 0 when c opens none.
constexpr char closing_partner(char c)
{
    switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    default: return 0;
    }
}

// Copies a group whose opening character has been read: up to its matching
// closer, counting only its own kind of bracket. Returns false at the end of input.
bool copy_group(char open, char close)
{
    out_char(open);
    int depth = 1;
    while (depth > 0) {
        int c = get_char();
        if (c == end_of_input)
            return false;
        out_char(c);
        if (c == open)
            ++depth;
        else if (c == close)
            --depth;
    }
    return true;
}

// Reports a pattern character that starts no element, with the whole style word.
void report_bad_pattern(char offender, std::string_view command_word)
{
    std::string word(command_word);
    char message[120];
    std::snprintf(message, sizeof message, "unexpected character `%c' in pattern `%.39s'",
                  offender, word.c_str());
    error_message(message);
}

} // namespace

// Hands the current control word to its category's handler, arming the hook
// that copies its arguments; a word not in the table is plain text, and an
// unknown @-command is reported in Texinfo mode. A word of the category
// short-verb names a class or package, not a command.
void dispatch_command()
{
    note_short_verb_declaration();
    const StyleEntry* entry = lookup_command(token_text());
    if (entry != nullptr && !is_short_verb_entry(entry)) {
        after_token_hook = pattern_hook;
        entry->handler();
        return;
    }
    if (texinfo_mode && yyleng > 0 && yytext[0] == '@') {
        char message[80];
        std::snprintf(message, sizeof message, "unrecognized TeXinfo command %.39s", yytext);
        error_message(message);
    }
    do_default();
}

// Copies the optional arguments that the pattern of a style word describes
// ("\section*[]{}": a star, a bracket group, a brace group), unchanged and
// straight after the command. White space before a present argument is
// dropped; white space before an absent one goes back to the input, so that
// "\foo x" never becomes "\foox" and a blank line after "\foo" stays one.
void pattern_hook(std::string_view command_word)
{
    std::string_view pattern = command_word.substr(command_key(command_word).size());
    // The white space skipped since the last argument that was present.
    SkippedSpace pending;
    no_wrap = 1;
    for (std::size_t k = 0; k < pattern.size();) {
        int c = skip_white_space(pending);
        if (c == end_of_input) {
            pending = {};
            break;
        }
        char element = pattern[k];
        bool present = false;
        if (element == '*') {
            present = c == '*';
            if (present)
                out_char(c);
            k += 1;
        } else if (element == '\\') {
            present = c == '\\';
            if (present) {
                out_char(' ');
                out_char('\\');
                int d = get_char();
                while (d != end_of_input && is_name_char(d)) {
                    out_char(d);
                    d = get_char();
                }
                unget_char(d);
            }
            k += 1;
        } else if (closing_partner(element) != 0 && k + 1 < pattern.size() &&
                   pattern[k + 1] == closing_partner(element)) {
            present = c == element;
            if (present && !copy_group(element, pattern[k + 1])) {
                pending = {};
                break;
            }
            k += 2;
        } else {
            // A stray character, or an opener without its partner right after it
            // (the opener itself is named when the pattern ends there).
            char offender = element;
            if (closing_partner(element) != 0 && k + 1 < pattern.size())
                offender = pattern[k + 1];
            unget_char(c);
            report_bad_pattern(offender, command_word);
            break;
        }
        if (present)
            pending = {};
        else
            unget_char(c);
    }
    no_wrap = 0;
    // The character given back last goes back once more, behind the white space
    // that stood before it.
    if (pending.blanks > 0 || pending.line_feeds > 0)
        give_back_white_space(get_char(), pending);
}

// Turns every run of white space in the current token into one blank, in
// place ("@end   itemize" becomes "@end itemize").
void collapse_blanks()
{
    int to = 0;
    bool in_run = false;
    for (int from = 0; from < yyleng; ++from) {
        char c = yytext[from];
        bool white = is_white_space(static_cast<unsigned char>(c));
        if (white && in_run)
            continue;
        in_run = white;
        yytext[to++] = white ? ' ' : c;
    }
    yyleng = to;
    yytext[yyleng] = '\0';
}
