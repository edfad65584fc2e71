// What TeX reads from a text, and the comparison of two readings.
//
// The lexer follows TeX's own states (new line, mid line, skipping blanks)
// under the standard category codes. A common filter then removes the spaces
// that TeX ignores next to paragraph breaks and, in TeX mode, the spaces that
// LaTeX's argument scanning passes over (the one tolerance, named below).
#include "verify/reading_parts.h"
#include "style/style.h"

#include <algorithm>

namespace verify {
namespace {

constexpr std::string_view control_space = "\\ ";

// The category name of a command in the style tables, or "" when it has none.
std::string_view category_of(std::string_view key)
{
    const StyleEntry* entry = lookup_command(key);
    return entry == nullptr || entry->category_name == nullptr ? std::string_view{}
                                                               : entry->category_name;
}

// Environments whose body TeX reads in math mode, besides math and displaymath.
constexpr std::string_view math_environments[] = {
    "equation", "equation*", "align",    "align*",    "gather",  "gather*",
    "multline", "multline*", "eqnarray", "eqnarray*", "flalign", "flalign*",
    "alignat",  "alignat*",
};

// Commands whose braced argument is read in text mode inside math: there
// spaces count and '$' opens math again.
constexpr std::string_view text_box_commands[] = {
    "\\text",   "\\mbox",   "\\hbox",   "\\vbox",     "\\fbox",       "\\makebox",
    "\\framebox", "\\parbox", "\\textrm", "\\textbf",  "\\textit",     "\\texttt",
    "\\textsf", "\\textup", "\\textsl", "\\textsc",   "\\textmd",     "\\textnormal",
    "\\intertext", "\\shortintertext", "\\emph",
};

// Control words that change how the text after them is read.
constexpr std::string_view reading_changers[] = {
    "\\begin",           "\\end",           "\\makeatletter",    "\\makeatother",
    "\\catcode",         "\\obeylines",     "\\obeyspaces",      "\\obeywhitespace",
    "\\MakeShortVerb",   "\\DefineShortVerb", "\\DeleteShortVerb", "\\UndefineShortVerb",
    "\\documentclass",   "\\LoadClass",     "\\usepackage",      "\\RequirePackage",
};

template <std::size_t N>
bool listed(const std::string_view (&table)[N], std::string_view word)
{
    for (std::string_view entry : table)
        if (entry.size() == word.size() && entry == word)
            return true;
    return false;
}

} // namespace

TexLexer::TexLexer(std::string_view text, const ReadingOptions& options)
    : text_(text), options_(options), at_letter_(options.at_is_letter)
{
}

bool TexLexer::step(TokenQueue& out)
{
    if (pos_ >= text_.size())
        return false;
    if (obeying_) {
        obeyed_line(out);
        return true;
    }
    if (std::size_t n = line_end_length(text_, pos_)) {
        std::size_t at = pos_;
        pos_ += n;
        line_start_ = pos_;
        if (state_ == State::new_line) {
            // A paragraph break ends math: TeX inserts the missing '$' there.
            frames_.clear();
            out.push(ReadingKind::paragraph, at, {});
        } else if (state_ == State::mid_line)
            space(out, at);
        state_ = State::new_line;
        return true;
    }
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (is_blank(c)) {
        if (state_ == State::mid_line) {
            space(out, pos_);
            state_ = State::skip_blanks;
        }
        ++pos_;
        return true;
    }
    if (c == '%')
        comment(out);
    else if (c == '\\')
        control_sequence(out);
    else if (short_verb_[c])
        delimited_text(out, pos_, pos_);
    else if (c == '$')
        dollar(out);
    else
        character(out);
    return true;
}

// TeX ignores spaces in math mode.
void TexLexer::space(TokenQueue& out, std::size_t at)
{
    if (!in_math())
        out.push(ReadingKind::space, at, {});
}

// One character standing for itself; braces also open and close the text-mode
// arguments of box commands inside math.
void TexLexer::character(TokenQueue& out)
{
    out.push(ReadingKind::character, pos_, text_.substr(pos_, 1));
    count_character();
}

// What reading the character at pos changes besides making its token.
void TexLexer::count_character()
{
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '{') {
        if (pending_box_.active && brace_depth_ == pending_box_.depth) {
            if (pending_box_.groups_to_skip > 0) {
                --pending_box_.groups_to_skip;
            } else {
                frames_.push_back({false, false, brace_depth_ + 1});
                pending_box_.active = false;
            }
        }
        ++brace_depth_;
    } else if (c == '}') {
        if (!frames_.empty() && !frames_.back().math && frames_.back().depth == brace_depth_)
            frames_.pop_back();
        --brace_depth_;
        if (pending_box_.active && brace_depth_ < pending_box_.depth)
            pending_box_.active = false;
    }
    ++pos_;
    state_ = State::mid_line;
}

// A '%' comment: its text is kept as a token (an empty one makes none); the
// line end and the next line's leading blanks are not read.
void TexLexer::comment(TokenQueue& out)
{
    std::size_t at = pos_;
    bool whole_line = only_blanks_before(text_, line_start_, at);
    std::size_t end = line_content_end(text_, at);
    std::string_view body = trim_trailing_blanks(text_.substr(at + 1, end - at - 1));
    if (!body.empty())
        out.push(ReadingKind::comment, at, body);
    pos_ = next_line_start(text_, end);
    line_start_ = pos_;
    state_ = State::new_line;
    if (whole_line && trim_blanks(body) == "quillfold: off")
        format_off_region(out);
}

// The lines after a "% quillfold: off" line, up to and including the line of
// "% quillfold: on" (or the end of the text), are copied as they stand.
void TexLexer::format_off_region(TokenQueue& out)
{
    std::size_t start = pos_;
    std::size_t end = kept_region_end(text_, start, [](std::string_view content) {
        std::string_view rest = trim_blanks(content);
        return !rest.empty() && rest.front() == '%' && trim_blanks(rest.substr(1)) == "quillfold: on";
    });
    if (end > start)
        out.push(ReadingKind::verbatim, start, raw_text(text_, start, end));
    pos_ = end;
    line_start_ = end;
    state_ = State::new_line;
}

void TexLexer::control_sequence(TokenQueue& out)
{
    std::size_t at = pos_;
    if (at + 1 >= text_.size()) {
        // A backslash at the very end meets the end of its line: a control space.
        out.push(ReadingKind::control_symbol, at, control_space);
        pos_ = text_.size();
        return;
    }
    unsigned char d = static_cast<unsigned char>(text_[at + 1]);
    if (is_name_letter(d)) {
        std::size_t end = at + 2;
        while (end < text_.size() && is_name_letter(static_cast<unsigned char>(text_[end])))
            ++end;
        pos_ = end;
        state_ = State::skip_blanks;
        control_word(out, at, text_.substr(at, end - at));
        return;
    }
    if (std::size_t n = line_end_length(text_, at + 1)) {
        // A backslash at a line end is \^^M, which plain TeX and LaTeX define as "\ ".
        out.push(ReadingKind::control_symbol, at, control_space);
        pos_ = at + 1 + n;
        line_start_ = pos_;
        state_ = State::new_line;
        return;
    }
    pos_ = at + 2;
    if (is_blank(d)) {
        // "\ " and "\<tab>" are the same control space; TeX skips the blanks after it.
        out.push(ReadingKind::control_symbol, at, control_space);
        state_ = State::skip_blanks;
        return;
    }
    state_ = State::mid_line;
    std::string_view symbol = text_.substr(at, 2);
    switch (d) {
    case '(':
        math_open(out, ReadingKind::inline_math_open, at, symbol, false);
        break;
    case ')':
        math_close(out, ReadingKind::inline_math_close, at, symbol);
        break;
    case '[':
        math_open(out, ReadingKind::display_math_open, at, symbol, true);
        break;
    case ']':
        math_close(out, ReadingKind::display_math_close, at, symbol);
        break;
    default:
        out.push(ReadingKind::control_symbol, at, symbol);
    }
}

bool TexLexer::is_inert_word(std::string_view word)
{
    return !listed(reading_changers, word) && !listed(text_box_commands, word) &&
           category_of(word) != "verb";
}

// A control word, and what it changes in the reading of the text after it.
void TexLexer::control_word(TokenQueue& out, std::size_t at, std::string_view word)
{
    if ((word == "\\begin" || word == "\\end") && environment(out, at, word))
        return;
    out.push(ReadingKind::control_word, at, word);
    if (word == "\\makeatletter") {
        at_letter_ = true;
    } else if (word == "\\makeatother") {
        at_letter_ = false;
    } else if (word == "\\catcode") {
        follow_at_catcode();
    } else if (word == "\\obeylines" || word == "\\obeyspaces" || word == "\\obeywhitespace") {
        obeying_ = true;
    } else if (word == "\\MakeShortVerb" || word == "\\DefineShortVerb") {
        declare_short_verb(true);
    } else if (word == "\\DeleteShortVerb" || word == "\\UndefineShortVerb") {
        declare_short_verb(false);
    } else if (word == "\\documentclass" || word == "\\LoadClass" || word == "\\usepackage" ||
               word == "\\RequirePackage") {
        load_packages();
    } else if (category_of(word) == "verb") {
        std::size_t start = pos_;
        std::size_t delimiter = start;
        if (word == "\\verb" && delimiter < text_.size() && text_[delimiter] == '*')
            ++delimiter;
        if (delimiter < text_.size()) {
            unsigned char d = static_cast<unsigned char>(text_[delimiter]);
            if (!is_letter(d) && !is_blank(d) && d != '\n')
                delimited_text(out, start, delimiter);
        }
    } else if (in_math() && listed(text_box_commands, word)) {
        // \parbox's text is its last argument: its width comes first.
        pending_box_ = {true, brace_depth_, word == "\\parbox" ? 1 : 0};
    }
}

// \begin{name} or \end{name} of an environment that changes the reading: math
// environments, verbatim bodies, and tabulars copied whole. Others are read
// token by token; then nothing is consumed and false is returned.
bool TexLexer::environment(TokenQueue& out, std::size_t at, std::string_view word)
{
    std::size_t open = skip_white_space(pos_);
    if (open >= text_.size() || text_[open] != '{')
        return false;
    std::size_t close = open + 1;
    while (close < text_.size() && text_[close] != '}') {
        char c = text_[close];
        if (c == '{' || c == '\\' || c == '%' || c == '\n')
            return false;
        ++close;
    }
    if (close >= text_.size())
        return false;
    std::string_view name = text_.substr(open + 1, close - open - 1);
    bool begin = word == "\\begin";
    auto consume = [&] {
        pos_ = close + 1;
        state_ = State::mid_line;
    };
    if (name == "math" || name == "displaymath") {
        consume();
        bool display = name == "displaymath";
        if (begin)
            math_open(out, display ? ReadingKind::display_math_open : ReadingKind::inline_math_open,
                      at, display ? "\\begin{displaymath}" : "\\begin{math}", display);
        else
            math_close(out,
                       display ? ReadingKind::display_math_close : ReadingKind::inline_math_close, at,
                       display ? "\\end{displaymath}" : "\\end{math}");
        return true;
    }
    if (listed(math_environments, name)) {
        consume();
        if (begin) {
            out.push(ReadingKind::environment_begin, at, name);
            frames_.push_back({true, true, brace_depth_});
            pending_box_.active = false;
        } else {
            math_close(out, ReadingKind::environment_end, at, name);
        }
        return true;
    }
    if (!begin)
        return false;
    std::string_view category = category_of(environment_name(text_.substr(at, close + 1 - at)));
    bool verbatim = name == "verbatim" || name == "verbatim*" || category == "verbatim";
    bool copied_tabular = options_.tabular_verbatim &&
                          (name == "tabular" || name == "tabular*" || category == "tabular");
    if (!verbatim && !copied_tabular)
        return false;
    consume();
    out.push(ReadingKind::environment_begin, at, name);
    verbatim_body(out, name, copied_tabular);
    return true;
}

// The body of a verbatim environment, from right after its \begin{name} (the
// rest of that line included) up to \end{name}, or, for a copied tabular, up to
// and including it.
void TexLexer::verbatim_body(TokenQueue& out, std::string_view name, bool include_end)
{
    end_string_.assign("\\end{");
    end_string_.append(name);
    end_string_.push_back('}');
    std::size_t start = pos_;
    std::size_t found = text_.find(end_string_, start);
    std::size_t end = found == std::string_view::npos
                          ? text_.size()
                          : (include_end ? found + end_string_.size() : found);
    if (end > start)
        out.push(ReadingKind::verbatim, start, raw_text(text_, start, end));
    pos_ = end;
    state_ = State::mid_line;
}

// A verb text: from its delimiter to the same delimiter again on the same line,
// or to the line end when none follows; start may be earlier (a star).
void TexLexer::delimited_text(TokenQueue& out, std::size_t start, std::size_t delimiter_at)
{
    char delimiter = text_[delimiter_at];
    std::size_t line_end = line_content_end(text_, delimiter_at);
    std::size_t close = text_.find(delimiter, delimiter_at + 1);
    std::size_t end = (close != std::string_view::npos && close < line_end) ? close + 1 : line_end;
    out.push(ReadingKind::verbatim, start, text_.substr(start, end - start));
    pos_ = end;
    state_ = State::mid_line;
}

// \MakeShortVerb{\|}, \MakeShortVerb*{\|}, \MakeShortVerb\|, \DefineShortVerb[...]{\|}
// and their undoing. The arguments are still read as ordinary tokens.
void TexLexer::declare_short_verb(bool make)
{
    std::size_t p = pos_;
    if (p < text_.size() && text_[p] == '*')
        ++p;
    p = skip_white_space(p);
    if (p < text_.size() && text_[p] == '[') {
        std::size_t close = text_.find(']', p);
        if (close == std::string_view::npos)
            return;
        p = skip_white_space(close + 1);
    }
    if (p < text_.size() && text_[p] == '{')
        p = skip_white_space(p + 1);
    if (p + 1 < text_.size() && text_[p] == '\\') {
        unsigned char c = static_cast<unsigned char>(text_[p + 1]);
        if (!is_letter(c) && !is_blank(c) && c != '\n')
            set_short_verb(c, make);
    }
}

// A class or package named in \documentclass, \LoadClass, \usepackage or
// \RequirePackage that the style tables list as "short-verb" makes '|' a
// short verb from here on.
void TexLexer::load_packages()
{
    std::size_t p = skip_white_space(pos_);
    if (p < text_.size() && text_[p] == '[') {
        std::size_t close = text_.find(']', p);
        if (close == std::string_view::npos)
            return;
        p = skip_white_space(close + 1);
    }
    if (p >= text_.size() || text_[p] != '{')
        return;
    std::size_t close = text_.find('}', p);
    if (close == std::string_view::npos)
        return;
    std::string_view names = text_.substr(p + 1, close - p - 1);
    while (!names.empty()) {
        std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && (is_blank(static_cast<unsigned char>(name.front())) || name.front() == '\n'))
            name.remove_prefix(1);
        while (!name.empty() && (is_blank(static_cast<unsigned char>(name.back())) || name.back() == '\n'))
            name.remove_suffix(1);
        if (!name.empty() && category_of(name) == "short-verb")
            set_short_verb('|', true);
        if (comma == std::string_view::npos)
            break;
        names.remove_prefix(comma + 1);
    }
}

// \catcode`\@=11 (or `@, with or without '=') makes '@' a letter, =12 an
// other character again, as \makeatletter and \makeatother do.
void TexLexer::follow_at_catcode()
{
    std::size_t p = pos_;
    if (p >= text_.size() || text_[p] != '`')
        return;
    ++p;
    if (p < text_.size() && text_[p] == '\\')
        ++p;
    if (p >= text_.size() || text_[p] != '@')
        return;
    ++p;
    p = skip_white_space(p);
    if (p < text_.size() && text_[p] == '=')
        p = skip_white_space(p + 1);
    std::string_view number = text_.substr(p, 3);
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (number.size() >= 2 && !(number.size() > 2 && is_digit(number[2]))) {
        if (number.starts_with("11"))
            at_letter_ = true;
        else if (number.starts_with("12"))
            at_letter_ = false;
    }
}

// The blanks TeX skips after a control word: blanks, one line end and the
// next line's leading blanks (a blank line is not skipped).
std::size_t TexLexer::skip_white_space(std::size_t p) const
{
    while (p < text_.size() && line_end_length(text_, p) == 0 &&
           is_blank(static_cast<unsigned char>(text_[p])))
        ++p;
    if (std::size_t n = line_end_length(text_, p)) {
        std::size_t q = p + n;
        while (q < text_.size() && line_end_length(text_, q) == 0 &&
               is_blank(static_cast<unsigned char>(text_[q])))
            ++q;
        if (line_end_length(text_, q) == 0)
            p = q;
    }
    return p;
}

// '$' opens inline math, "$$" display math; in math, '$' closes (and "$$" closes display math).
void TexLexer::dollar(TokenQueue& out)
{
    std::size_t at = pos_;
    bool doubled = at + 1 < text_.size() && text_[at + 1] == '$';
    state_ = State::mid_line;
    if (in_math()) {
        if (doubled && frames_.back().display) {
            pos_ += 2;
            math_close(out, ReadingKind::display_math_close, at, text_.substr(at, 2));
        } else {
            pos_ += 1;
            math_close(out, ReadingKind::inline_math_close, at, text_.substr(at, 1));
        }
        return;
    }
    if (doubled) {
        pos_ += 2;
        math_open(out, ReadingKind::display_math_open, at, text_.substr(at, 2), true);
    } else {
        pos_ += 1;
        math_open(out, ReadingKind::inline_math_open, at, text_.substr(at, 1), false);
    }
}

void TexLexer::math_open(TokenQueue& out, ReadingKind kind, std::size_t at, std::string_view text,
                         bool display)
{
    out.push(kind, at, text);
    frames_.push_back({true, display, brace_depth_});
    pending_box_.active = false;
}

// A closer ends the innermost math mode, and any box argument left open inside it.
void TexLexer::math_close(TokenQueue& out, ReadingKind kind, std::size_t at, std::string_view text)
{
    out.push(kind, at, text);
    auto math = std::find_if(frames_.rbegin(), frames_.rend(), [](const Frame& f) { return f.math; });
    if (math != frames_.rend())
        frames_.erase(std::next(math).base(), frames_.end());
    pending_box_.active = false;
}

// After \obeylines, \obeyspaces or \obeywhitespace every line counts as written,
// but for its trailing blanks.
void TexLexer::obeyed_line(TokenQueue& out)
{
    std::size_t end = line_content_end(text_, pos_);
    out.push(ReadingKind::obeyed_line, pos_, trim_trailing_blanks(text_.substr(pos_, end - pos_)));
    pos_ = next_line_start(text_, end);
}

namespace {

// Where a token stands in the run of arguments after a control word: an
// optional star, then bracketed and braced arguments.
enum class Run {
    none,
    control_word,
    star,
    in_optional,
    after_optional,
    in_braced,
    after_braced,
    after_environment_name,   // after the braced name of \begin
};

// The filter over a lexer's tokens: one paragraph break for a run of them,
// no space next to one (nor at the start or the end of the text) and, in TeX,
// the argument-run tolerance.
template <class Lexer>
class Reading {
public:
    Reading(Lexer lexer, bool argument_tolerance)
        : lexer_(std::move(lexer)), tolerance_(argument_tolerance)
    {
    }

    bool next(ReadingToken& token)
    {
        while (ready_.empty()) {
            if (!lexer_.step(raw_)) {
                if (raw_.empty())
                    return false;   // a space or break still held is dropped at the end
            }
            while (!raw_.empty())
                take(raw_.pop());
        }
        token = ready_.pop();
        return true;
    }

    // For skip_same_plain: the lexer, whether nothing is queued or held, and
    // whether a space read now would pass the filter.
    Lexer& lexer() { return lexer_; }
    bool idle() const { return raw_.empty() && ready_.empty() && !held_space_ && !held_break_; }
    bool passes_space() const { return started_ && !after_display_; }
    // Records what taking a space token (when spaced) and then a plain
    // character or an inert control word would have done to the filter.
    void passed_plain(bool spaced, bool word)
    {
        started_ = true;
        after_display_ = false;
        if (spaced)
            run_ = Run::none;
        if (!tolerance_ || run_ == Run::in_optional || run_ == Run::in_braced)
            return;
        if (word) {
            run_ = Run::control_word;
            run_word_is_begin_ = false;
            groups_ = 0;
        } else {
            run_ = Run::none;
        }
    }

    // Records what taking a comment token with nothing held would have done.
    void passed_comment()
    {
        started_ = true;
        after_display_ = false;
    }
    // Records what taking a character token with nothing held would have done.
    void passed_character(const ReadingToken& t)
    {
        started_ = true;
        after_display_ = false;
        follow_run(t);
    }

private:
    void take(const ReadingToken& t)
    {
        if (t.kind == ReadingKind::space) {
            if (started_ && !held_break_ && !held_space_ && !after_display_) {
                held_space_ = true;
                space_offset_ = t.offset;
                space_tolerated_ = run_ == Run::control_word || run_ == Run::star ||
                                   run_ == Run::after_optional ||
                                   run_ == Run::after_environment_name;
            }
            return;
        }
        if (t.kind == ReadingKind::paragraph) {
            held_space_ = false;
            if (started_ && !held_break_) {
                held_break_ = true;
                break_offset_ = t.offset;
            }
            run_ = Run::none;
            return;
        }
        // TeX's own reading around display math: the paragraph before a display
        // is broken with its last space removed, and one space after the display's
        // end is discarded; the layout puts display delimiters on lines of their own.
        bool display_open = is_display_open(t);
        if (display_open)
            held_space_ = false;
        after_display_ = is_display_close(t);
        if (held_break_) {
            ready_.push(ReadingKind::paragraph, break_offset_, {});
            held_break_ = false;
        }
        if (held_space_) {
            // Tolerance: LaTeX's argument scanning skips the white space between a
            // command, its star and its bracketed or braced arguments, and the layout
            // joins them (\section* [short] {Long} is \section*[short]{Long}).
            // Tolerance: after \begin{name} the environment's own arguments follow;
            // TeX skips spaces before an undelimited macro argument and LaTeX's
            // optional-argument test skips them too, while the layout puts the
            // opener on a line of its own (\begin{letter}, line end, {address}).
            bool joins = space_tolerated_ && t.kind == ReadingKind::character &&
                         (t.text == "[" || t.text == "{" ||
                          (t.text == "*" && run_ == Run::control_word));
            if (joins) {
                held_space_ = false;
            } else if (t.kind == ReadingKind::comment && space_tolerated_) {
                ready_.push(t.kind, t.offset, t.text);   // the space stays held past the comment
                return;
            } else {
                ready_.push(ReadingKind::space, space_offset_, {});
                held_space_ = false;
                run_ = Run::none;
            }
        }
        started_ = true;
        ready_.push(t.kind, t.offset, t.text);
        follow_run(t);
    }

    static bool is_display_open(const ReadingToken& t)
    {
        return t.kind == ReadingKind::display_math_open ||
               (t.kind == ReadingKind::environment_begin && listed(math_environments, t.text));
    }
    static bool is_display_close(const ReadingToken& t)
    {
        return t.kind == ReadingKind::display_math_close ||
               (t.kind == ReadingKind::environment_end && listed(math_environments, t.text));
    }

    void follow_run(const ReadingToken& t)
    {
        if (!tolerance_)
            return;
        if (t.kind == ReadingKind::comment)
            return;
        bool character = t.kind == ReadingKind::character;
        char c = character ? t.text.front() : '\0';
        switch (run_) {
        case Run::in_optional:
            if (c == '{')
                ++depth_;
            else if (c == '}')
                --depth_;
            else if (c == ']' && depth_ <= 0)
                run_ = Run::after_optional;
            return;
        case Run::in_braced:
            if (c == '{')
                ++depth_;
            else if (c == '}' && --depth_ == 0)
                run_ = (run_word_is_begin_ && groups_++ == 0) ? Run::after_environment_name
                                                              : Run::after_braced;
            return;
        default:
            break;
        }
        if (t.kind == ReadingKind::control_word) {
            run_ = Run::control_word;
            run_word_is_begin_ = t.text == "\\begin";
            groups_ = 0;
            return;
        }
        bool continues = run_ == Run::control_word || run_ == Run::star ||
                         run_ == Run::after_optional || run_ == Run::after_braced ||
                         run_ == Run::after_environment_name;
        if (c == '*' && run_ == Run::control_word) {
            run_ = Run::star;
        } else if (c == '[' && continues) {
            run_ = Run::in_optional;
            depth_ = 0;
        } else if (c == '{' && continues) {
            run_ = Run::in_braced;
            depth_ = 1;
        } else {
            run_ = Run::none;
        }
    }

    Lexer lexer_;
    bool tolerance_;
    TokenQueue raw_;
    TokenQueue ready_;
    bool started_ = false;
    bool held_space_ = false;
    bool space_tolerated_ = false;
    std::size_t space_offset_ = 0;
    bool held_break_ = false;
    std::size_t break_offset_ = 0;
    bool after_display_ = false;
    Run run_ = Run::none;
    int depth_ = 0;
    bool run_word_is_begin_ = false;
    int groups_ = 0;   // braced arguments closed in the run of \begin
};

// Compares texts of verbatim material: CR LF and LF are the same line end.
bool same_raw(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    for (;;) {
        if (i + 1 < a.size() && a[i] == '\r' && a[i + 1] == '\n')
            ++i;
        if (j + 1 < b.size() && b[j] == '\r' && b[j + 1] == '\n')
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i] != b[j])
            return false;
        ++i;
        ++j;
    }
}

// Compares two line arguments with every run of blanks as one, and none at either end.
bool same_folded(std::string_view a, std::string_view b)
{
    auto is_space = [](char c) { return is_blank(static_cast<unsigned char>(c)); };
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && is_space(a[i]))
            ++i;
        while (j < b.size() && is_space(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        while (i < a.size() && j < b.size() && !is_space(a[i]) && !is_space(b[j])) {
            if (a[i] != b[j])
                return false;
            ++i;
            ++j;
        }
        bool a_ends = i == a.size() || is_space(a[i]);
        bool b_ends = j == b.size() || is_space(b[j]);
        if (a_ends != b_ends)
            return false;
    }
}

// The end of the blanks (not line ends) that start at pos.
inline std::size_t blanks_end(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && is_blank(static_cast<unsigned char>(text[pos])) &&
           line_end_length(text, pos) == 0)
        ++pos;
    return pos;
}

// One text's side of skip_same_plain: where it stands, and what white space
// read there would make.
template <class Lexer>
struct PlainSide {
    Lexer& lexer;
    Reading<Lexer>& reading;
    std::string_view text;
    std::size_t pos;
    std::size_t line_start;
    bool line_start_state;   // a line end here would break the paragraph
    bool mid_line;           // white space here makes a space token, if any is made
    bool space_tokens;       // spaces pass the lexer and the filter here
    bool after_word = false;
    bool after_comment = false;

    // The next step the shortcut can take: white space (blanks, at most one
    // line end, blanks; no line end at a line's start), then one plain
    // character or a control word.
    struct Step {
        std::size_t next;
        std::size_t line_start;
        bool space;   // the white space makes a space token
        bool word;
        bool counted;   // a counted character, after white space that made no token
        bool comment;   // a comment (its text the token), after white space that made no token
        std::size_t at;
        std::string_view token;
    };
    bool peek(Step& step) const
    {
        std::size_t p = blanks_end(text, pos);
        step.line_start = line_start;
        if (!line_start_state) {
            if (std::size_t n = line_end_length(text, p)) {
                p += n;
                step.line_start = p;
                p = blanks_end(text, p);
            }
        }
        if (p >= text.size())
            return false;
        step.space = p != pos && mid_line && space_tokens;
        step.word = false;
        step.counted = false;
        step.comment = false;
        step.at = p;
        unsigned char c = static_cast<unsigned char>(text[p]);
        if (lexer.is_plain(c)) {
            step.next = p + 1;
        } else if (!step.space && lexer.plain_comment(p, step.line_start, step.token, step.next)) {
            step.comment = true;
            step.line_start = step.next;
            return true;
        } else if (std::size_t end = lexer.control_word_end(p)) {
            step.word = true;
            step.next = end;
        } else if (!step.space && lexer.is_counted(c)) {
            step.counted = true;
            step.next = p + 1;
        } else {
            return false;
        }
        step.token = text.substr(p, step.next - p);
        return true;
    }
    void take(const Step& step)
    {
        pos = step.next;
        line_start = step.line_start;
        if (step.comment) {
            if (!step.token.empty())   // an empty comment makes no token
                reading.passed_comment();
            after_word = false;
            line_start_state = true;
            mid_line = false;
            after_comment = true;
            return;
        }
        if (step.counted) {
            // The lexer reads it itself, so it must stand where the character is.
            lexer.take_counted(step.at, line_start);
            reading.passed_character({ReadingKind::character, step.at, step.token});
        } else {
            reading.passed_plain(step.space, step.word);
        }
        after(step.word);
    }
    // After a plain character or a control word.
    void after(bool word)
    {
        after_word = word;
        after_comment = false;
        line_start_state = false;
        mid_line = !word;
        space_tokens = lexer.reads_spaces();
    }
};

// Reads past the stretch where both texts read the same plain characters and
// control words that change nothing, with white space between them that reads
// alike (a space token on both sides or on neither), without making their
// tokens: one by one they would only compare equal. Both readings are left as
// reading them token by token would have left them.
// Remembers which control words were found inert in one comparison: a text
// uses the same few words again and again. The views point into the texts.
class InertWords {
public:
    template <class Lexer>
    bool inert(std::string_view word)
    {
        Entry& entry = entries_[slot(word)];
        if (entry.word.data() == nullptr || entry.word != word)
            entry = {word, Lexer::is_inert_word(word)};
        return entry.inert;
    }

private:
    struct Entry {
        std::string_view word;
        bool inert = false;
    };
    // A control word has a backslash and at least one letter.
    static std::size_t slot(std::string_view word)
    {
        return (word.size() * 31u + static_cast<unsigned char>(word[1]) * 7u +
                static_cast<unsigned char>(word.back())) %
               entry_count;
    }
    static constexpr std::size_t entry_count = 256;
    std::array<Entry, entry_count> entries_{};
};

template <class Lexer>
void skip_same_plain(Reading<Lexer>& in, Reading<Lexer>& out, InertWords& inert_words)
{
    if (!in.idle() || !out.idle())
        return;
    Lexer& lexer_a = in.lexer();
    Lexer& lexer_b = out.lexer();
    if (!lexer_a.takes_plain() || !lexer_b.takes_plain())
        return;
    PlainSide<Lexer> a{lexer_a,
                       in,
                       lexer_a.text(),
                       lexer_a.position(),
                       lexer_a.line_start(),
                       lexer_a.at_line_start(),
                       lexer_a.in_mid_line(),
                       in.passes_space() && lexer_a.reads_spaces()};
    PlainSide<Lexer> b{lexer_b,
                       out,
                       lexer_b.text(),
                       lexer_b.position(),
                       lexer_b.line_start(),
                       lexer_b.at_line_start(),
                       lexer_b.in_mid_line(),
                       out.passes_space() && lexer_b.reads_spaces()};
    const std::size_t start = a.pos;
    for (;;) {
        // The common case first: the same plain character on both sides.
        std::size_t i = a.pos, j = b.pos;
        while (i < a.text.size() && j < b.text.size() && a.text[i] == b.text[j] &&
               lexer_a.is_plain(static_cast<unsigned char>(a.text[i])) &&
               lexer_b.is_plain(static_cast<unsigned char>(b.text[j]))) {
            ++i;
            ++j;
        }
        if (i != a.pos) {
            a.pos = i;
            b.pos = j;
            in.passed_plain(false, false);
            out.passed_plain(false, false);
            a.after(false);
            b.after(false);
        }
        typename PlainSide<Lexer>::Step step_a, step_b;
        if (!a.peek(step_a) || !b.peek(step_b) || step_a.word != step_b.word ||
            step_a.counted != step_b.counted || step_a.comment != step_b.comment ||
            step_a.space != step_b.space ||
            step_a.token != step_b.token ||
            (step_a.word && !inert_words.inert<Lexer>(step_a.token)))
            break;
        a.take(step_a);
        b.take(step_b);
    }
    if (a.pos == start)
        return;
    lexer_a.skip_plain(a.pos, a.line_start, a.after_word, a.after_comment);
    lexer_b.skip_plain(b.pos, b.line_start, b.after_word, b.after_comment);
}

template <class Lexer>
std::size_t first_difference(Reading<Lexer> in, Reading<Lexer> out, std::size_t input_size,
                             const ReadingOptions& options)
{
    ReadingToken a{}, b{};
    InertWords inert_words;
    for (;;) {
        skip_same_plain(in, out, inert_words);
        bool has_a = in.next(a);
        bool has_b = out.next(b);
        if (!has_a && !has_b)
            return no_reading_difference;
        if (!has_a)
            return input_size;   // the output reads more at the end
        if (!has_b || !same_reading(a, b, options))
            return a.offset;
    }
}

template <class Lexer>
std::vector<ReadingToken> all_tokens(Reading<Lexer> reading)
{
    std::vector<ReadingToken> tokens;
    ReadingToken token{};
    while (reading.next(token))
        tokens.push_back(token);
    return tokens;
}

} // namespace
} // namespace verify

bool same_reading(const ReadingToken& a, const ReadingToken& b, const ReadingOptions& options)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case ReadingKind::inline_math_open:
    case ReadingKind::inline_math_close:
    case ReadingKind::display_math_open:
    case ReadingKind::display_math_close:
        return options.math_by_kind || a.text == b.text;
    case ReadingKind::verbatim:
        return verify::same_raw(a.text, b.text);
    case ReadingKind::line_argument:
        return verify::same_folded(a.text, b.text);
    default:
        return a.text == b.text;
    }
}

std::vector<ReadingToken> read_tokens(std::string_view text, const ReadingOptions& options)
{
    using namespace verify;
    if (options.texinfo)
        return all_tokens(Reading<TexinfoLexer>(TexinfoLexer(text), false));
    return all_tokens(Reading<TexLexer>(TexLexer(text, options), true));
}

std::size_t first_reading_difference(std::string_view input, std::string_view output,
                                     const ReadingOptions& options)
{
    using namespace verify;
    if (options.texinfo)
        return first_difference(Reading<TexinfoLexer>(TexinfoLexer(input), false),
                                Reading<TexinfoLexer>(TexinfoLexer(output), false), input.size(),
                                options);
    return first_difference(Reading<TexLexer>(TexLexer(input, options), true),
                            Reading<TexLexer>(TexLexer(output, options), true), input.size(),
                            options);
}
