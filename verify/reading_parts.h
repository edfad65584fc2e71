// The pieces that the TeX and the Texinfo readers share: character classes,
// a small token queue, and the two lexers that feed the common space filter.
// Nothing here knows how the formatter lays out its text.
#pragma once

#include "verify/tex_reading.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace verify {

constexpr bool is_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A blank as the readers see it: a lone CR, VT and FF read as blanks too.
// Callers test for a line end first, so that the CR of a CR LF pair is never a blank.
constexpr bool is_blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The length of the line end at pos: 1 for LF, 2 for CR LF, 0 for anything else.
inline std::size_t line_end_length(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    if (text[pos] == '\n')
        return 1;
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        return 2;
    return 0;
}

// The end of the line that holds pos: the offset of its LF (or of the CR of a
// CR LF pair), or the end of the text.
inline std::size_t line_content_end(std::string_view text, std::size_t pos)
{
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos)
        return text.size();
    return (lf > pos && text[lf - 1] == '\r') ? lf - 1 : lf;
}

// The offset after the line end that follows pos (or the end of the text).
inline std::size_t next_line_start(std::string_view text, std::size_t pos)
{
    std::size_t lf = text.find('\n', pos);
    return lf == std::string_view::npos ? text.size() : lf + 1;
}

// The end of a region kept as it stands, which begins at start: right after
// the line for which switches_on(the line's text) holds, or the end of the text.
template <class SwitchesOn>
std::size_t kept_region_end(std::string_view text, std::size_t start, SwitchesOn switches_on)
{
    for (std::size_t line = start; line < text.size();) {
        const std::size_t next = next_line_start(text, line);
        if (switches_on(text.substr(line, line_content_end(text, line) - line)))
            return next;
        line = next;
    }
    return text.size();
}

inline std::string_view trim_trailing_blanks(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

inline std::string_view trim_blanks(std::string_view s)
{
    s = trim_trailing_blanks(s);
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    return s;
}

// Whether only blanks and tabs stand between line_start and pos.
inline bool only_blanks_before(std::string_view text, std::size_t line_start, std::size_t pos)
{
    for (std::size_t i = line_start; i < pos; ++i)
        if (text[i] != ' ' && text[i] != '\t')
            return false;
    return true;
}

// Text copied byte for byte from start to end. TeX reads the last line of a
// text with its line end whether the file has one or not, so a copy that runs
// to the very end of the text leaves out one final line end.
inline std::string_view raw_text(std::string_view text, std::size_t start, std::size_t end)
{
    std::string_view raw = text.substr(start, end - start);
    if (end == text.size() && !raw.empty() && raw.back() == '\n') {
        raw.remove_suffix(1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
    }
    return raw;
}

// The tokens one step of a lexer made, waiting to be taken in order.
class TokenQueue {
public:
    void push(ReadingKind kind, std::size_t offset, std::string_view text)
    {
        items_.push_back({kind, offset, text});
    }
    bool empty() const { return head_ == items_.size(); }
    ReadingToken pop()
    {
        ReadingToken token = items_[head_++];
        if (head_ == items_.size()) {
            items_.clear();
            head_ = 0;
        }
        return token;
    }

private:
    std::vector<ReadingToken> items_;
    std::size_t head_ = 0;
};

// TeX's reading under the standard category codes, with math mode, verbatim
// material, short verbs and format-off regions. Spaces come out raw; the
// common filter drops the ones next to paragraph breaks.
class TexLexer {
public:
    TexLexer(std::string_view text, const ReadingOptions& options);
    // One step: pushes zero or more tokens; false once the text is used up.
    bool step(TokenQueue& out);

    // For the comparison's shortcut over runs of plain characters, which it
    // reads in place of step (see skip_same_plain).
    std::string_view text() const { return text_; }
    std::size_t position() const { return pos_; }
    // Whether the lexer reads characters one by one here (not obeyed lines).
    bool takes_plain() const { return !obeying_; }
    // Whether c is read as a character token that changes no other state.
    bool is_plain(unsigned char c) const { return plain_[c]; }
    // White space read now: whether a line end in it would break the
    // paragraph (the state at a line's start), and whether it can make a space
    // token here at all (as a line end in the middle of a line or a blank
    // there does; spaces in math make none).
    bool at_line_start() const { return state_ == State::new_line; }
    bool in_mid_line() const { return state_ == State::mid_line; }
    bool reads_spaces() const { return !in_math(); }
    // Moves past plain characters, inert control words and white space read
    // by the shortcut; line_start is where the last line read begins, and
    // after_word whether the last thing read was a control word.
    void skip_plain(std::size_t to, std::size_t line_start, bool after_word, bool after_comment)
    {
        pos_ = to;
        line_start_ = line_start;
        state_ = after_comment ? State::new_line : after_word ? State::skip_blanks : State::mid_line;
    }
    // The comment at at, when it is one that switches nothing off: its text
    // as its token holds it, and where the next line starts.
    bool plain_comment(std::size_t at, std::size_t line_start, std::string_view& body,
                       std::size_t& next) const
    {
        if (text_[at] != '%')
            return false;
        std::size_t end = line_content_end(text_, at);
        body = trim_trailing_blanks(text_.substr(at + 1, end - at - 1));
        if (only_blanks_before(text_, line_start, at) && trim_blanks(body) == "quillfold: off")
            return false;
        next = next_line_start(text_, end);
        return true;
    }
    std::size_t line_start() const { return line_start_; }
    // The end of the control word whose backslash is at at, or 0 when none starts there.
    std::size_t control_word_end(std::size_t at) const
    {
        if (at + 1 >= text_.size() || text_[at] != '\\' ||
            !is_name_letter(static_cast<unsigned char>(text_[at + 1])))
            return 0;
        std::size_t end = at + 2;
        while (end < text_.size() && is_name_letter(static_cast<unsigned char>(text_[end])))
            ++end;
        return end;
    }
    // Whether reading the control word changes nothing but the lexer's state
    // (blanks are skipped after it), wherever it stands.
    static bool is_inert_word(std::string_view word);
    // Braces, brackets and stars: read as characters, but they move the
    // lexer's brace depth and the filter's argument runs.
    bool is_counted(unsigned char c) const { return counted_characters[c] && !short_verb_[c]; }
    // Reads the counted character at at as step would, but makes no token.
    void take_counted(std::size_t at, std::size_t line_start)
    {
        pos_ = at;
        line_start_ = line_start;
        count_character();
    }

private:
    enum class State { new_line, mid_line, skip_blanks };
    // An open math mode, or a text-mode box argument inside math.
    struct Frame {
        bool math;
        bool display;
        int depth;   // brace depth inside the box argument
    };
    // A text-mode box command seen in math, waiting for its text argument.
    struct PendingBox {
        bool active = false;
        int depth = 0;
        int groups_to_skip = 0;
    };

    bool in_math() const { return !frames_.empty() && frames_.back().math; }
    bool is_name_letter(unsigned char c) const { return is_letter(c) || (c == '@' && at_letter_); }
    void space(TokenQueue& out, std::size_t at);
    void character(TokenQueue& out);
    void count_character();
    void comment(TokenQueue& out);
    void format_off_region(TokenQueue& out);
    void control_sequence(TokenQueue& out);
    void control_word(TokenQueue& out, std::size_t at, std::string_view word);
    bool environment(TokenQueue& out, std::size_t at, std::string_view word);
    void verbatim_body(TokenQueue& out, std::string_view name, bool include_end);
    void delimited_text(TokenQueue& out, std::size_t start, std::size_t delimiter_at);
    void declare_short_verb(bool make);
    void load_packages();
    void follow_at_catcode();
    void dollar(TokenQueue& out);
    void math_open(TokenQueue& out, ReadingKind kind, std::size_t at, std::string_view text,
                   bool display);
    void math_close(TokenQueue& out, ReadingKind kind, std::size_t at, std::string_view text);
    void obeyed_line(TokenQueue& out);
    std::size_t skip_white_space(std::size_t p) const;

    std::string_view text_;
    ReadingOptions options_;
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;
    State state_ = State::new_line;
    bool at_letter_;
    bool obeying_ = false;
    std::array<bool, 256> short_verb_{};
    void set_short_verb(unsigned char c, bool on)
    {
        short_verb_[c] = on;
        plain_[c] = plain_characters[c] && !on;
    }
    std::vector<Frame> frames_;
    int brace_depth_ = 0;
    PendingBox pending_box_;
    std::string end_string_;   // reused for the end of each verbatim body

    // Characters read as themselves that touch no state of the lexer or of the
    // argument runs of the filter: not blanks, line ends, braces, brackets,
    // stars, '%', '\\' or '$' (short verbs are left out separately).
    static constexpr std::array<bool, 256> plain_characters = [] {
        std::array<bool, 256> plain{};
        constexpr std::string_view special = "\\%${}[]*\n";
        for (int c = 0; c < 256; ++c)
            plain[c] = special.find(static_cast<char>(c)) == std::string_view::npos &&
                       !is_blank(static_cast<unsigned char>(c));
        return plain;
    }();
    std::array<bool, 256> plain_ = plain_characters;   // less the short verbs
    static constexpr std::array<bool, 256> counted_characters = [] {
        std::array<bool, 256> counted{};
        for (unsigned char c : std::string_view("{}[]*"))
            counted[c] = true;
        return counted;
    }();
};

// makeinfo's reading: @-commands, folded white space, line commands with their
// line argument, @c comments and verbatim blocks.
class TexinfoLexer {
public:
    explicit TexinfoLexer(std::string_view text);
    bool step(TokenQueue& out);

    // The shortcut over plain characters, as in TexLexer.
    std::string_view text() const { return text_; }
    std::size_t position() const { return pos_; }
    bool takes_plain() const { return true; }
    bool is_plain(unsigned char c) const { return plain_characters[c]; }
    bool at_line_start() const { return state_ == State::new_line; }
    bool in_mid_line() const { return state_ == State::mid_line; }
    bool reads_spaces() const { return true; }
    void skip_plain(std::size_t to, std::size_t line_start, bool, bool)
    {
        pos_ = to;
        line_start_ = line_start;
        state_ = State::mid_line;
    }
    std::size_t line_start() const { return line_start_; }
    // The shortcut takes no @-commands: they are left to step.
    std::size_t control_word_end(std::size_t) const { return 0; }
    static bool is_inert_word(std::string_view) { return false; }
    // Braces are plain characters here; comments are left to step.
    bool plain_comment(std::size_t, std::size_t, std::string_view&, std::size_t&) const { return false; }
    bool is_counted(unsigned char) const { return false; }
    void take_counted(std::size_t, std::size_t) {}

private:
    enum class State { new_line, mid_line, skip_blanks };

    void command(TokenQueue& out);
    void comment(TokenQueue& out, std::size_t at);
    void format_off_region(TokenQueue& out);
    void verbatim_block(TokenQueue& out, std::string_view word);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;
    State state_ = State::new_line;
    std::string end_string_;

    // Characters that stand for themselves: all but '@', blanks and line ends.
    static constexpr std::array<bool, 256> plain_characters = [] {
        std::array<bool, 256> plain{};
        for (int c = 0; c < 256; ++c)
            plain[c] = c != '@' && c != '\n' && !is_blank(static_cast<unsigned char>(c));
        return plain;
    }();
};

} // namespace verify
