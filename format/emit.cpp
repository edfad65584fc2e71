// Token emission: where blanks and line breaks go around ordinary text.
//
// out_token writes one token and may break the line in front of a break
// character when the next piece would pass the width. The routines around it
// are the actions for the commonest tokens: words, runs of blanks, line ends,
// '&', comments, and the handlers of the default, comment, cite, footnote,
// newline-before and newline-after categories.
#include "format/format.h"

#include "driver/settings.h"
#include "format/command_line_end.h"
#include "format/line_tail.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"
#include "style/style.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

// Bytes in front of which out_token may break a line: " [<{(", marked at start-up.
bool break_characters[256];

// Where squeeze_yytext left the current token when the white space it removed
// ended it; nullptr otherwise.
const char* squeezed_token_end = nullptr;

// Set where a verb text ended at its line: that line end must stay a line end.
int keep_next_line_end = 0;

// Set before the scan when the input begins with an empty line.
int blank_line_at_input_start = 0;

// Run by out_token after the next known command it writes; idle_hook when unarmed.
TokenHook after_token_hook = idle_hook;

// The characters of a comment that need a look of their own: those that the
// nesting counters count, and the escapes that keep the next one from counting.
constexpr StopSet comment_stops = make_stop_set("{}[]()\\@");

namespace {

// Character classes of the C locale; bytes 128 to 255 are in none of them.
// White space is tested as one bit of a mask rather than six comparisons: it
// runs for every byte of most tokens (squeeze_yytext). An end of input (-1)
// is no white space.
constexpr std::uint64_t white_bits = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                     (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                     (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
constexpr bool is_white(int c)
{
    return static_cast<unsigned>(c) <= ' ' && ((white_bits >> c) & 1u) != 0;
}
static_assert(is_white(' ') && is_white('\t') && is_white('\n') && is_white('\v') &&
              is_white('\f') && is_white('\r'));
static_assert(!is_white(-1) && !is_white(0) && !is_white('a') && !is_white(0xA0) &&
              !is_white(0x1F) && !is_white(0x0E) && !is_white(0x08));
constexpr bool is_upper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(int c) { return c >= 'a' && c <= 'z'; }

// Where a line may break in Texinfo: '%' is text there and an @-command's
// braces stay with it, so the blank is the only break character.
constexpr auto blank_only = [] {
    std::array<bool, 256> table{};
    table[' '] = true;
    return table;
}();

// The break characters in force now.
inline const bool* current_break_characters()
{
    return texinfo_mode != 0 ? blank_only.data() : break_characters;
}

// Whether out_token must look at the byte c by itself: a break character, a
// blank or a line feed. Runs of other bytes go out whole.
inline bool ends_plain_run(unsigned char c, const bool* breaks)
{
    return breaks[c] || c == ' ' || c == '\n';
}

// The length of the piece after position p: up to the next break character or
// the end of the text.
int piece_length(std::string_view text, std::size_t p, const bool* breaks)
{
    std::size_t end = p + 1;
    while (end < text.size() && !breaks[static_cast<unsigned char>(text[end])])
        ++end;
    return static_cast<int>(end - p - 1);
}

// Whether a line end made here, where the author wrote no white space, must be
// hidden from TeX with '%'. It need not be after white space, after a '%' that
// no backslash escapes, or after a control word (TeX skips the line end there);
// Texinfo takes '%' as text, so there it never is. Inside math a line end
// does no harm; but where the math was opened by a '$' inside braces it is
// only the formatter's guess (macro bodies, alignment templates), so there
// the '%' is written all the same: it is harmless either way.
bool line_end_needs_percent()
{
    if (texinfo_mode != 0 || (math_level > 0 && math_is_sure))
        return false;
    int last = output_char_back(0);
    if (last < 0 || last == ' ' || last == '\t' || last == '\r')
        return false;
    if (last == '%' && !escaped_in_output_line(output_length - 1))
        return false;
    return !output_line_ends_in_control_word();
}

// Ends the line ahead of a command. When nothing was trimmed from its end, the
// author wrote no space there, so none may appear: TeX is told so with '%'.
// Texinfo has no such comment and reads a line end as a space, so there a
// command glued to the text before it stays on the line.
void end_line_before_command(bool trimmed)
{
    if (!trimmed && texinfo_mode != 0)
        return;
    if (trimmed) {
        out_newline_for_blank();
        return;
    }
    if (line_end_needs_percent())
        out_char('%');
    out_newline();
}

// trim_trailing_blanks down to column; tells whether anything went.
bool trimmed_to(int column)
{
    int before = output_length;
    trim_trailing_blanks(column);
    return output_length != before;
}

// Runs the armed hook once text is known to be a command of the table.
[[gnu::noinline]] void run_armed_hook(std::string_view text)
{
    const StyleEntry* entry = lookup_command(text);
    if (entry == nullptr || is_short_verb_entry(entry))
        return;
    TokenHook hook = after_token_hook;
    after_token_hook = idle_hook;
    hook(entry->command_word != nullptr ? entry->command_word : "");
}

// After every token: the hook is nearly always idle, and then nothing is looked up.
inline void run_after_token_hook(std::string_view text)
{
    if (after_token_hook != idle_hook)
        run_armed_hook(text);
}

} // namespace

// The hook's resting value: does nothing.
void idle_hook(std::string_view) {}

namespace {

// out_token for a token that may break the line, or that starts one: piece by piece.
// Kept out of line so that the common case in out_token stays light.
[[gnu::noinline]] void out_token_pieces(std::string_view text, int indent, const bool* breaks)
{
    // Only a line of blanks is indented: blanks added after text on a short
    // line (`^^` alone) would be read by TeX.
    if (output_length < indent && line_holds_only_blanks())
        start_indented_line();
    if (output_length == indent && text.find_first_not_of(' ') == std::string_view::npos)
        return;

    // A line breaks only ahead of a token, at a break character it begins
    // with: a break inside a token would change it on the next pass, where its
    // pieces would be read as tokens of their own.
    std::size_t p = 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (in_comment == 0 && no_wrap == 0 && breaks[first] &&
        output_length + piece_length(text, 0, breaks) + 1 > line_width && output_length > indent &&
        !line_holds_only_blanks()) {
        if (first != ' ') {
            end_line_before_command(false);
        } else {
            out_newline();
            // The blank became the line end; white space after it goes too.
            while (p < text.size() && is_white(static_cast<unsigned char>(text[p])))
                ++p;
        }
        start_indented_line();
    }

    // The token goes out whole, past the width if need be. A line feed inside
    // it ends the line with no indentation after it: the next line holds the
    // token's own text, as the next pass will find it.
    while (p < text.size()) {
        std::size_t end = text.find('\n', p);
        if (end == std::string_view::npos)
            end = text.size();
        out_plain_run(text.substr(p, end - p));
        if (end == text.size())
            break;
        trim_trailing_blanks(0);
        const int copying = no_wrap;
        no_wrap = 1;
        out_char('\n');
        no_wrap = copying;
        p = end + 1;
    }
    run_after_token_hook(text);
}

// out_token at an indentation column the caller has already worked out.
inline void write_token(std::string_view text, int indent)
{
    const bool* breaks = current_break_characters();

    // Most tokens are words: no break character, blank or line feed, on a line
    // already at its indentation and far from flush_length. Nothing in them can
    // end the line, so they are one plain run, as out_token_pieces would find
    // them. They are copied while they are checked; a token that turns out to
    // need the pieces leaves only bytes past the line's end behind.
    const std::size_t size = text.size();
    if (output_length >= indent && size != 0 &&
        size < static_cast<std::size_t>(flush_length - output_length)) {
        char* to = output_line + output_length;
        std::size_t i = 0;
        // A break character that begins the token breaks nothing where the
        // whole token fits the width: a brace or parenthesis mostly does.
        const auto first = static_cast<unsigned char>(text[0]);
        if (breaks[first] && first != ' ' && output_length + static_cast<int>(size) <= line_width) {
            to[0] = static_cast<char>(first);
            i = 1;
        }
        for (; i < size; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (ends_plain_run(c, breaks))
                break;
            to[i] = static_cast<char>(c);
        }
        if (i == size) {
            output_length += static_cast<int>(size);
            output_line[output_length] = '\0';
            run_after_token_hook(text);
            return;
        }
        output_line[output_length] = '\0';
    }
    out_token_pieces(text, indent, breaks);
}

} // namespace

// Writes one token, breaking the line before a break character when the piece
// that follows it would pass the width. A break inside the token indents the
// continuation one level deeper. A backslash keeps the character it escapes:
// `\{` is never split.
void out_token(std::string_view text)
{
    write_token(text, indent_column());
}

// Ends the line if it holds more than its indentation, so that a token can
// start a line of its own.
void start_token_line()
{
    bool trimmed = trimmed_to(indent_column());
    if (output_length > indent_column())
        end_line_before_command(trimmed);
}

// Ends the line after a command or group. Where the author wrote white space
// after it, the line end takes its place; where not, TeX would read the new
// line end as a space, so it is hidden with '%' as before a command.
void end_line_after_command(bool spaced)
{
    const int next = spaced ? ' ' : peek_char();
    // A comment glued to the command stays on its line and ends it there.
    if (next == '%' && texinfo_mode == 0)
        return;
    if (next == end_of_input || is_white(next)) {
        out_newline_for_blank();
        return;
    }
    if (line_end_needs_percent())
        out_char('%');
    out_newline();
}

// A token on a line of its own, at the current indentation.
void out_token_line(std::string_view text)
{
    const bool is_current_token = text.data() == yytext;
    // A token may end in the blanks its rule took along (`\item `), which
    // squeeze_yytext removes: they are the author's white space after it.
    bool spaced = !text.empty() && is_white(static_cast<unsigned char>(text.back()));
    if (is_current_token && squeezed_token_end == yytext + yyleng)
        spaced = true;
    if (text.empty() || text[0] != '@') {
        squeeze_yytext();
        if (is_current_token)
            text = token_text();
    }
    squeezed_token_end = nullptr;
    start_token_line();
    out_token(text);
    end_line_after_command(spaced);
}

// The default action: writes the current token, on the next line when it does
// not fit after a blank and the line holds more than its indentation.
void do_default()
{
    out_fitted_token(token_text());
}

// Writes text as do_default writes a token: on the next line when it does not
// fit after a blank and the line holds more than its indentation.
void out_fitted_token(std::string_view text)
{
    // A line end leaves the depth, and so the indentation, as it was.
    const int indent = indent_column();
    if (output_char_back(0) == ' ' && output_length + static_cast<int>(text.size()) > line_width &&
        output_length > indent && !control_space_at(output_length - 1))
        out_newline();
    write_token(text, indent);
}

// Writes a word of letters and digits as do_default writes a token. Nothing
// in it is a break character, a blank or a line end, so it is one plain run,
// the way out_token_pieces would take it; the checks for those are skipped.
void out_word(std::string_view text)
{
    const int indent = indent_column();
    if (output_length + static_cast<int>(text.size()) > line_width && output_char_back(0) == ' ' &&
        output_length > indent && !control_space_at(output_length - 1))
        out_newline();
    // Only a line of blanks is indented (see out_token_pieces).
    if (output_length < indent && line_holds_only_blanks())
        start_indented_line();
    out_plain_run(text);
    run_after_token_hook(text);
}

// Removes the first run of white space that stands outside every {}, [] and
// () group and "..." label of the current token, so that `\begin {x}` and
// `\item [a]` take one form while an argument keeps its own blanks.
void squeeze_yytext()
{
    // Most tokens hold no white space at all, and then there is nothing to remove.
    bool any_white = false;
    for (int i = 0; i < yyleng && !any_white; ++i)
        any_white = is_white(static_cast<unsigned char>(yytext[i]));
    if (!any_white)
        return;

    int braces = 0;
    int brackets = 0;
    int parens = 0;
    bool quoted = false;
    int start = -1;
    for (int i = 0; i < yyleng; ++i) {
        char c = yytext[i];
        bool outside = braces == 0 && brackets == 0 && parens == 0 && !quoted;
        if (outside && is_white(static_cast<unsigned char>(c))) {
            start = i;
            break;
        }
        switch (c) {
        case '{': ++braces; break;
        case '}': if (braces > 0) --braces; break;
        case '[': ++brackets; break;
        case ']': if (brackets > 0) --brackets; break;
        case '(': ++parens; break;
        case ')': if (parens > 0) --parens; break;
        case '"': quoted = !quoted; break;
        default: break;
        }
    }
    if (start < 0)
        return;
    int end = start;
    while (end < yyleng && is_white(static_cast<unsigned char>(yytext[end])))
        ++end;
    if (end == yyleng)
        squeezed_token_end = yytext + start;
    std::memmove(yytext + start, yytext + end, static_cast<std::size_t>(yyleng - end));
    yyleng -= end - start;
    yytext[yyleng] = '\0';
}

// A run of blanks and tabs: one blank, or two after the end of a sentence.
void do_blanks()
{
    // The indentation stays put while blanks are written, so one reckoning serves.
    const int indent = indent_column();
    // Blanks after a word are the common case, and then there is nothing to trim.
    if (output_length > 0) {
        const char last = output_line[output_length - 1];
        if (last == ' ' || last == '\r' || last == '\t')
            trim_trailing_blanks(indent);
    }
    if (output_length <= indent && line_holds_only_blanks())
        return;   // a line of indentation alone takes no blank
    int c0 = output_char_back(0);
    bool sentence_end = c0 == '!' || c0 == ':' || c0 == '?';
    if (c0 == '.') {
        int c1 = output_char_back(-1);
        int c2 = output_char_back(-2);
        bool initial = is_upper(c1) && (is_white(c2) || c2 == '~');
        bool abbreviation = is_lower(c1) && c2 == '.';
        sentence_end = !initial && !abbreviation;
    }
    out_char(' ');
    // The first blank may have ended the line, leaving only indentation.
    if (sentence_end && output_length > indent)
        out_char(' ');
}

// '&': inside a tabular environment it starts at a multiple of 8 columns,
// after a blank where the author wrote one; when it would pass the width it
// starts the next line.
void do_ampersand()
{
    if (in_tabular != 0) {
        const int indent = indent_column();
        const bool trimmed = trimmed_to(indent);
        auto padded = [trimmed] {
            int column = (output_length + 7) / 8 * 8;
            if (trimmed && column == output_length && output_length > indent_column())
                column += 8;
            return column;
        };
        int column = padded();
        if (column + 1 > line_width && output_length > indent) {
            end_line_before_command(trimmed);
            column = (output_length + 7) / 8 * 8;
        }
        out_spaces(column - output_length);
    }
    do_default();
}

// A line end. Followed by a blank line it ends the paragraph (one empty output
// line however many blank lines there were) and reports open levels; else it
// becomes one blank.
void paragraph_end()
{
    // A blank line is known by a further line feed, also when it lies in the
    // next input file, where line_number has started again.
    int line_feeds = 0;
    // Mostly text follows at once, and nothing need be read.
    if (look_at_plain_char() == no_plain_char) {
        int c = get_char();
        while (c != end_of_input && is_white(c)) {
            if (c == '\n')
                ++line_feeds;
            c = get_char();
        }
        if (c != end_of_input)
            unget_char(c);
    }

    // An input that begins with an empty line keeps one.
    if (blank_line_at_input_start) {
        blank_line_at_input_start = 0;
        line_feeds = 1;
    }
    if (line_feeds == 0) {
        if (keep_next_line_end || line_end_stays_after_command()) {
            keep_next_line_end = 0;
            trim_trailing_blanks(0);
            out_newline_for_blank();
            return;
        }
        // A line end is a blank: after a sentence it is written as two, as
        // do_blanks writes blanks, so that the next pass finds it so.
        do_blanks();
        return;
    }
    keep_next_line_end = 0;
    trim_trailing_blanks(0);
    if (output_length > 0)
        out_newline();
    out_newline();
    check_math_level("paragraph end", 1);
    check_brace_level("end of paragraph", 0);
    check_bracket_level("end of paragraph", 0);
    check_paren_level("end of paragraph", 0);
}

// A '%' comment, copied to the end of its line and never broken. Its braces,
// brackets, parentheses and dollars count like those of the text, except
// right after a backslash or '@'.
void do_comment()
{
    if (copy_format_off_region())
        return;
    for (int i = 0; i < yyleng; ++i) {
        if (i == 0 || (yytext[i - 1] != '\\' && yytext[i - 1] != '@'))
            count_nesting_char(static_cast<unsigned char>(yytext[i]));
    }
    in_comment = 1;
    after_token_hook = idle_hook;
    // Whether the comment fits is judged without its trailing blanks, which
    // the line end trims anyway.
    int length = yyleng;
    while (length > 0 && (yytext[length - 1] == ' ' || yytext[length - 1] == '\t' || yytext[length - 1] == '\r'))
        --length;
    const int indent = indent_column();
    if (output_char_back(0) == ' ' && output_length + length > line_width && output_length > indent &&
        !control_space_at(output_length - 1))
        out_newline();
    write_token(token_text(), indent);

    int previous = -1;
    int c = get_char();
    while (c != end_of_input && c != '\n') {
        if (previous != '\\' && previous != '@')
            count_nesting_char(c);
        out_char(c);
        previous = c;
        // The text up to the next character that counts or escapes goes at once.
        if (const int last = copy_input_run(comment_stops); last >= 0)
            previous = last;
        c = get_char();
    }
    if (c == '\n') {
        paragraph_end();
        trim_trailing_blanks(0);
        if (output_length > 0)
            out_newline();
    }
    in_comment = 0;
}

// Writes the run of input read ahead before the next line end or byte of
// stops, as it stands, and takes it: where nothing in a run needs a look of
// its own, a copying loop takes it at once. Returns its last byte, or -1
// when there was no run.
int copy_input_run(const StopSet& stops)
{
    const std::string_view run = plain_input_run(stops);
    if (run.empty())
        return -1;
    out_plain_run(run);
    const int last = static_cast<unsigned char>(run.back());
    take_input_run(run.size());
    return last;
}

// After \obeylines and its kin: the command, then all remaining input as
// written. Every line end and blank counts there, so nothing wraps and no
// line is indented; only the blanks at line ends go.
void copy_rest_verbatim()
{
    do_default();
    no_wrap = 1;
    for (;;) {
        // A run without line ends is written at once: nothing in it wraps.
        if (copy_input_run(line_end_stops) >= 0)
            continue;
        const int c = get_char();
        if (c == end_of_input)
            break;
        if (c == '\n')
            trim_trailing_blanks(0);
        out_char(c);
    }
    trim_trailing_blanks(0);
    no_wrap = 0;
}

// A citation starts a line. A tie before it stays: TeX reads it as an
// unbreakable space, which a line end would make breakable; so the line ends
// after the tie, hidden with '%', as before any command glued to its text.
void do_cite()
{
    bool trimmed = trimmed_to(0);
    if (output_length > 0)
        end_line_before_command(trimmed);
    do_default();
}

// A footnote starts a line. A blank before it becomes the line end; without
// one, the line ends in '%' so that no space appears (in Texinfo, where no
// '%' can hide the line end, the footnote then stays on the line).
void do_footnote()
{
    bool trimmed = trimmed_to(0);
    if (output_length > 0 && (trimmed || texinfo_mode == 0)) {
        bool ends_in_comment = output_char_back(0) == '%' &&
                               !escaped_in_output_line(output_length - 1);
        if (trimmed) {
            out_newline_for_blank();
        } else {
            if (!ends_in_comment)
                out_char('%');
            out_newline();
        }
    }
    do_default();
}

// The command starts a line of its own.
void do_newline_before()
{
    bool trimmed = trimmed_to(0);
    if (output_length > 0)
        end_line_before_command(trimmed);
    do_default();
}

// The command ends its line. In Texinfo no '%' can hide a line end, so a
// command glued to what follows it (`@*@*`) keeps it on its line.
void do_newline_after()
{
    do_default();
    if (texinfo_mode != 0) {
        const int next = peek_char();
        if (next != end_of_input && !is_white(next))
            return;
    }
    end_line_after_command(false);
}

// No break character marked (start-up marks them), the hook unarmed, and no
// token or line end waiting for special treatment.
void reset_emission()
{
    std::fill(std::begin(break_characters), std::end(break_characters), false);
    squeezed_token_end = nullptr;
    keep_next_line_end = 0;
    blank_line_at_input_start = 0;
    after_token_hook = idle_hook;
}
