// Text that must reach the output unchanged: the delimited text of a \verb-like
// command, the body of a verbatim environment or Texinfo verbatim block, and
// (under -t) a whole tabular environment. Such text is copied character by
// character from the input while no_wrap is set, so that no line is broken,
// trimmed or indented. Ordinary tabular environments are opened and closed
// here too; inside them do_ampersand pads '&' to a multiple of 8 columns.
#include "format/format.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

int in_tabular = 0;

namespace {

// Holds a verb command and its delimited text while they are collected. The
// text is written out in pieces whenever flush_threshold characters are held,
// so only the command itself must be shorter than the buffer.
constexpr std::size_t verbatim_buffer_size = 2048;
constexpr std::size_t verbatim_flush_threshold = 2046;
std::array<char, verbatim_buffer_size> verbatim_buffer;
std::size_t verbatim_held = 0;

// The closing text that copy_until_end waits for; it only ever grows.
std::string end_string;

bool is_letter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_white_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void hold(int c)
{
    verbatim_buffer[verbatim_held++] = static_cast<char>(c);
}

// Makes room for a verb text of the given length, written as one unit. A
// text that does not fit moves to a new line only where the line ends in a
// blank after more than its indentation, so the break never adds a space and
// never makes an empty line.
void place_verb_text(std::size_t length)
{
    if (output_length < indent_column() && line_holds_only_blanks())
        start_indented_line();
    if (output_length + static_cast<int>(length) > line_width && output_char_back(0) == ' ' &&
        output_length > indent_column())
        out_newline();
}

// Writes the held verb text; only its first piece is placed, the later ones
// follow it unbroken.
void write_held_text()
{
    std::string_view text{verbatim_buffer.data(), verbatim_held};
    if (!no_wrap)
        place_verb_text(text.size());
    no_wrap = 1;
    out_string(text);
    verbatim_held = 0;
}

// Builds end_string from the opening token: "@end " and the name for a
// Texinfo block, "\end" and what follows "\begin" otherwise, cut after the
// first '}' (so that \begin{tabular}{ll} waits for \end{tabular}).
void make_end_string(std::string_view token)
{
    if (token.starts_with("@")) {
        end_string = "@end ";
        end_string += token.substr(1);
    } else {
        constexpr std::size_t begin_length = 6;  // "\begin"
        end_string = "\\end";
        if (token.size() > begin_length)
            end_string += token.substr(begin_length);
    }
    if (std::size_t brace = end_string.find('}'); brace != std::string::npos)
        end_string.resize(brace + 1);
}

// Finishes a verbatim copy whose end string has just been read: closes its
// level and gives the scanner back what follows, keeping the author's line
// structure (a line end is written exactly when a line feed followed).
void close_verbatim_copy(int c)
{
    int first_blank = 0;
    while (c == ' ' || c == '\t') {
        if (first_blank == 0)
            first_blank = c;
        c = get_char();
    }
    unget_char(c);
    if (c != '\n' && c != end_of_input && first_blank != 0)
        unput(first_blank);
    // Blanks before the end string are the body's last line, which LaTeX
    // typesets (visibly under verbatim*): they stay.
    change_environment_level(-1, end_string);
    no_wrap = 0;
    if (c == '\n')
        out_char('\n');
}

} // namespace

// Handler for \verb-like commands: the command and its delimited text are
// written as one unit, unchanged and never broken.
void do_verb()
{
    after_token_hook = idle_hook;
    if (yyleng >= static_cast<int>(verbatim_buffer_size))
        fatal_error("verbatim_buffer[] too small");
    std::string_view token = token_text();
    std::memcpy(verbatim_buffer.data(), token.data(), token.size());
    verbatim_held = token.size();
    const bool newlines_pass = token.starts_with("\\Lit") || token.starts_with("\\verbatim");
    const bool doubled_delimiter = token.starts_with("\\verbatim");
    const bool starred = token.size() > 1 && token.substr(1).starts_with("verb");

    int c = get_char();
    if (c != end_of_input) {
        if (is_letter(c) || c == '@' || is_white_space(c) || (c == '*' && starred)) {
            // No delimited text: the command is written alone.
            unget_char(c);
        } else {
            const int delimiter = c;
            hold(delimiter);
            for (;;) {
                c = get_char();
                if (c == end_of_input)
                    break;
                if (verbatim_held >= verbatim_flush_threshold)
                    write_held_text();
                if (c == '\n' && !newlines_pass) {
                    // A verb text ends at its line (LaTeX stops there too); a
                    // line end made a blank would change what TeX reads, in a
                    // macro body, say, where the verb command is only stored.
                    unget_char(c);
                    keep_next_line_end = 1;
                    break;
                }
                hold(c);
                if (c == delimiter && doubled_delimiter) {
                    int next = get_char();
                    if (next == delimiter) {
                        hold(next);
                        continue;
                    }
                    unget_char(next);
                    break;
                }
                if (c == delimiter)
                    break;
            }
        }
    }
    write_held_text();
    no_wrap = 0;
}

// Writes a delimited text that must reach TeX unchanged (a short verb text)
// as one unit, exactly as do_verb writes a command and its text.
void write_verb_text(std::string_view text)
{
    place_verb_text(text.size());
    no_wrap = 1;
    out_string(text);
    no_wrap = 0;
}

// Handler for verbatim environments and Texinfo verbatim blocks: an opening
// token starts the copy of the body; a closing one is out of place.
void do_verbatim()
{
    after_token_hook = idle_hook;
    squeeze_yytext();
    std::string_view token = token_text();
    if ((token.size() > 1 && token[1] == 'b') || token.starts_with("@")) {
        begin_verbatim();
        copy_until_end();
    } else {
        end_verbatim();
    }
}

// A closing verbatim token that no copy consumed: the body around it cannot
// be told from the text, so the run stops.
void end_verbatim()
{
    fatal_error("end_verbatim() function called in error");
}

// Opens a verbatim environment: its opening token starts a line at column 0.
void begin_verbatim()
{
    change_environment_level(+1, token_text());
    // Text glued to the opener gets no space: the line end is hidden.
    const int before = output_length;
    trim_trailing_blanks(0);
    if (output_length > 0) {
        if (output_length == before && texinfo_mode == 0 && output_char_back(0) != '%')
            out_char('%');
        out_newline();
    }
    // Drops the indentation the new line started with.
    trim_trailing_blanks(0);
    out_string(token_text());
}

// Copies the input unchanged up to and including the end string built from
// the opening token, then closes the environment's level.
void copy_until_end()
{
    make_end_string(token_text());
    no_wrap = 1;
    std::size_t matched = 0;
    // Nothing before the next character that could begin the end string can
    // match it: such runs go at once.
    const StopSet end_start = make_stop_set(std::string_view(end_string).substr(0, 1));
    for (;;) {
        if (matched == 0 && !end_string.empty() && copy_input_run(end_start) >= 0)
            continue;
        int c = get_char();
        if (matched == end_string.size()) {
            close_verbatim_copy(c);
            return;
        }
        if (c == end_of_input) {
            // The environment stays open; the end-of-input report names it.
            no_wrap = 0;
            return;
        }
        out_char(c);
        if (c == static_cast<unsigned char>(end_string[matched]))
            ++matched;
        else
            matched = 0;
    }
}

// Handler for commands of the category tabular: tells an opener from a closer.
void do_tabular()
{
    if (token_text().starts_with("\\begin")) {
        begin_tabular();
    } else if (token_text().starts_with("\\end")) {
        end_tabular();
    } else {
        error_message("unrecognized tabular environment");
        after_token_hook = idle_hook;
        do_default();
    }
}

// Opens a tabular environment: copied unchanged to its end under -t, else
// written like any token, with '&' padded until it closes.
void begin_tabular()
{
    squeeze_yytext();
    if (copy_tabular_verbatim) {
        // Opened and copied exactly like a verbatim environment.
        begin_verbatim();
        copy_until_end();
        // The copy consumed the closing line, so no end_tabular will run for it.
        return;
    }
    const std::string token{token_text()};
    do_default();
    change_environment_level(+1, token);
    in_tabular = 1;
}

// Closes a tabular environment.
void end_tabular()
{
    end_environment();
    in_tabular = 0;
}

// Nothing held (the buffer counts only up to verbatim_held), no closing text awaited, no tabular open.
void reset_verbatim()
{
    verbatim_held = 0;
    end_string.clear();
    in_tabular = 0;
}
