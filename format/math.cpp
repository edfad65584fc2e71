// Math delimiters: whether a $ or $$ opens or closes, the layout of inline and
// display math, and the conversion of every delimiter into one chosen form.
//
// Display math stands on lines of its own with the formula one level deeper;
// inline math stays in the running line with one blank inside each delimiter,
// or is laid out like display math under -d. Under -m a delimiter is written
// as the conversion string of its kind and side instead of as scanned.
#include "format/format.h"
#include "driver/settings.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"

#include <string>
#include <string_view>

bool math_is_sure = false;

namespace {

// Whether the innermost math that is open is inline math.
bool inline_math_innermost = false;

} // namespace

namespace {

// The punctuation marks the scanner keeps glued to a math delimiter ($. $$; \]. \),).
constexpr bool is_glued_punctuation(char c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?';
}

// The punctuation mark glued to the current delimiter token, or an empty view.
std::string_view glued_mark()
{
    // Looked at for every math shift: the last byte first, which is rarely a mark.
    const std::string_view token = token_text();
    if (token.size() < 2 || !is_glued_punctuation(token.back()))
        return {};
    const bool delimiter = token[0] == '$' || (token[0] == '\\' && (token[1] == ']' || token[1] == ')'));
    if (!delimiter)
        return {};
    return token.substr(token.size() - 1);
}

// An opener keeps no punctuation mark: after `$` the mark is the formula's
// first character, so it goes back to the scanner (on the next pass, after a
// converted or laid-out opener, it would be read apart from it anyway).
void give_back_glued_mark()
{
    if (!glued_mark().empty())
        yyless(yyleng - 1);
}

// Whether the math that the current delimiter opens or closes is surely math
// to TeX. Whether a '$' opens or closes is only the formatter's count of
// dollars, and a delimiter inside braces may stand in a macro body or an
// alignment template (`\halign{$##$}`, `\def\a{$}`, `\def\[{...}`), where
// the count leads astray; in running text, at brace level 0, it is what TeX reads.
bool surely_math()
{
    return brace_level == 0;
}

// The text written for the current delimiter: the token as scanned, or the
// conversion string with any glued punctuation mark right after it. A '$'
// whose side is only guessed is written as scanned: converted, an opener
// taken for a closer would change what TeX reads.
// The view lasts until the next call, or until the scanner reads on, which
// may move the token: a caller that reads input before writing it copies it.
std::string_view delimiter_text(const char* conversion)
{
    if (conversion == nullptr || !surely_math())
        return token_text();
    static std::string text;
    text.assign(conversion);
    text += glued_mark();
    return text;
}

} // namespace

// Handler for $ (and the category math): opens or closes inline math.
void do_math()
{
    // Texinfo has no math shift: $ is an ordinary character there.
    if (texinfo_mode) {
        do_default();
        return;
    }
    if (math_level <= 0)
        begin_inline_math();
    else
        end_inline_math();
}

// Handler for $$ (and the category displaymath): opens or closes display math.
void do_displaymath()
{
    if (texinfo_mode) {
        do_default();
        return;
    }
    // In inline math TeX reads "$$" as a closer and an opener: `$a$$b$`.
    if (math_level > 0 && inline_math_innermost && surely_math() && token_text().starts_with("$$")) {
        yyless(1);
        end_inline_math();
        return;
    }
    if (math_level <= 0)
        begin_display_math();
    else
        end_display_math();
}

namespace {


// Writes a math delimiter on a line of its own. The line end before an
// opener and after a closer lies in text, where TeX would read it as a
// space; the math level changes between the two line ends, so that each is
// judged where it stands.
void math_delimiter_line(const std::string& text, int math_delta)
{
    const bool sure = surely_math();
    start_token_line();
    out_token(text);
    change_math_level(math_delta);
    if (math_delta > 0)
        math_is_sure = sure;
    end_line_after_command(false);
}

} // namespace

// Opens display math: the delimiter on a line of its own, the formula one level deeper.
void begin_display_math()
{
    squeeze_yytext();
    give_back_glued_mark();
    const std::string token{token_text()};
    math_delimiter_line(std::string(delimiter_text(display_math_open)), +1);
    inline_math_innermost = false;
    // The scanned delimiter names the level, whatever form was written.
    change_environment_level(+1, token);
}

// Closes display math: the delimiter on a line of its own at the outer level.
void end_display_math()
{
    after_token_hook = idle_hook;
    squeeze_yytext();
    change_environment_level(-1, token_text());
    math_delimiter_line(std::string(delimiter_text(display_math_close)), -1);
}

// Opens inline math: in the running line followed by one blank, or laid out
// like display math under -d.
void begin_inline_math()
{
    squeeze_yytext();
    give_back_glued_mark();
    inline_math_innermost = true;
    if (display_for_inline) {
        // The opener's text names the level; the line written first may move it.
        const std::string token{token_text()};
        math_delimiter_line(std::string(delimiter_text(inline_math_open)), +1);
        change_environment_level(+1, token);
    } else {
        change_math_level(+1);
        out_token(delimiter_text(inline_math_open));
        math_is_sure = surely_math();
        // Written as a blank of the input is: two after a glued sentence mark.
        if (math_is_sure)
            do_blanks();
    }
}

// Closes inline math: after exactly one blank in the running line, or on a
// line of its own under -d.
void end_inline_math()
{
    after_token_hook = idle_hook;
    squeeze_yytext();
    if (display_for_inline) {
        change_environment_level(-1, token_text());
        math_delimiter_line(std::string(delimiter_text(inline_math_close)), -1);
    } else {
        // The blank goes inside the math; a closer with no math open (`\)`
        // as a character code) stands in text, where a blank would count.
        if (math_level > 0 && surely_math()) {
            trim_to_indent();
            out_space();
        }
        out_token(delimiter_text(inline_math_close));
        change_math_level(-1);
    }
}

// No math open, so nothing known about it.
void reset_math()
{
    math_is_sure = false;
    inline_math_innermost = false;
}
