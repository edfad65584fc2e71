// What makeinfo reads from a text: @-commands and braces, white space folded
// as it folds it, line commands whose argument is the rest of their line,
// @c comments and verbatim blocks. '\', '%' and '$' are ordinary characters.
#include "verify/reading_parts.h"
#include "style/style.h"

namespace verify {
namespace {

constexpr std::string_view command_space = "@ ";

std::string_view category_of(std::string_view key)
{
    const StyleEntry* entry = lookup_command(key);
    return entry == nullptr || entry->category_name == nullptr ? std::string_view{}
                                                               : entry->category_name;
}

// Commands whose argument is the rest of their line.
bool is_line_command(std::string_view word)
{
    if (word == "@end")
        return true;
    std::string_view category = category_of(word);
    return category == "chapter-line" || category == "command-line" || category == "list-item" ||
           category == "environment" || category == "list";
}

// The comment text of an "@c" or "@comment" line, when the line is one.
bool comment_line_text(std::string_view line, std::string_view& text)
{
    line = trim_blanks(line);
    for (std::string_view word : {"@comment", "@c"}) {
        if (line.starts_with(word) &&
            (line.size() == word.size() || is_blank(static_cast<unsigned char>(line[word.size()])))) {
            text = line.substr(word.size());
            return true;
        }
    }
    return false;
}

} // namespace

TexinfoLexer::TexinfoLexer(std::string_view text) : text_(text) {}

bool TexinfoLexer::step(TokenQueue& out)
{
    if (pos_ >= text_.size())
        return false;
    if (std::size_t n = line_end_length(text_, pos_)) {
        if (state_ == State::new_line)
            out.push(ReadingKind::paragraph, pos_, {});
        else if (state_ == State::mid_line)
            out.push(ReadingKind::space, pos_, {});
        pos_ += n;
        line_start_ = pos_;
        state_ = State::new_line;
        return true;
    }
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (is_blank(c)) {
        if (state_ == State::mid_line) {
            out.push(ReadingKind::space, pos_, {});
            state_ = State::skip_blanks;
        }
        ++pos_;
        return true;
    }
    if (c == '@') {
        command(out);
        return true;
    }
    out.push(ReadingKind::character, pos_, text_.substr(pos_, 1));
    ++pos_;
    state_ = State::mid_line;
    return true;
}

void TexinfoLexer::command(TokenQueue& out)
{
    std::size_t at = pos_;
    if (at + 1 >= text_.size()) {
        out.push(ReadingKind::character, at, text_.substr(at, 1));
        pos_ = text_.size();
        state_ = State::mid_line;
        return;
    }
    unsigned char d = static_cast<unsigned char>(text_[at + 1]);
    if (!is_letter(d)) {
        if (std::size_t n = line_end_length(text_, at + 1)) {
            // "@" at a line end is the same as "@ ".
            out.push(ReadingKind::control_symbol, at, command_space);
            pos_ = at + 1 + n;
            line_start_ = pos_;
            state_ = State::new_line;
        } else if (is_blank(d)) {
            // As TeX's control space, the blanks after "@ " are not read.
            out.push(ReadingKind::control_symbol, at, command_space);
            pos_ = at + 2;
            state_ = State::skip_blanks;
        } else {
            out.push(ReadingKind::control_symbol, at, text_.substr(at, 2));
            pos_ = at + 2;
            state_ = State::mid_line;
        }
        return;
    }
    std::size_t end = at + 2;
    while (end < text_.size() && is_letter(static_cast<unsigned char>(text_[end])))
        ++end;
    std::string_view word = text_.substr(at, end - at);
    pos_ = end;
    state_ = State::mid_line;
    if (word == "@c" || word == "@comment") {
        comment(out, at);
        return;
    }
    out.push(ReadingKind::control_word, at, word);
    if (category_of(word) == "verbatim") {
        verbatim_block(out, word);
    } else if (is_line_command(word)) {
        std::size_t line_end = line_content_end(text_, pos_);
        out.push(ReadingKind::line_argument, pos_, text_.substr(pos_, line_end - pos_));
        out.push(ReadingKind::line_end, line_end, {});
        pos_ = next_line_start(text_, line_end);
        line_start_ = pos_;
        state_ = State::new_line;
    }
}

// "@c" or "@comment": the rest of the line is the comment's text; the line end
// goes with it.
void TexinfoLexer::comment(TokenQueue& out, std::size_t at)
{
    bool whole_line = only_blanks_before(text_, line_start_, at);
    std::size_t end = line_content_end(text_, pos_);
    std::string_view body = trim_trailing_blanks(text_.substr(pos_, end - pos_));
    if (!body.empty())
        out.push(ReadingKind::comment, at, body);
    pos_ = next_line_start(text_, end);
    line_start_ = pos_;
    state_ = State::new_line;
    if (whole_line && trim_blanks(body) == "quillfold: off")
        format_off_region(out);
}

// The lines after "@c quillfold: off" up to and including "@c quillfold: on"
// (or the end of the text) are copied as they stand.
void TexinfoLexer::format_off_region(TokenQueue& out)
{
    std::size_t start = pos_;
    std::size_t end = kept_region_end(text_, start, [](std::string_view content) {
        std::string_view comment_text;
        return comment_line_text(content, comment_text) && trim_blanks(comment_text) == "quillfold: on";
    });
    if (end > start)
        out.push(ReadingKind::verbatim, start, raw_text(text_, start, end));
    pos_ = end;
    line_start_ = end;
    state_ = State::new_line;
}

// A verbatim block: from right after its command up to its "@end name", which
// is then read as the line command it is.
void TexinfoLexer::verbatim_block(TokenQueue& out, std::string_view word)
{
    end_string_.assign("@end ");
    end_string_.append(word.substr(1));
    std::size_t start = pos_;
    std::size_t found = text_.find(end_string_, start);
    std::size_t end = found == std::string_view::npos ? text_.size() : found;
    if (end > start)
        out.push(ReadingKind::verbatim, start, raw_text(text_, start, end));
    pos_ = end;
    state_ = State::mid_line;
}

} // namespace verify
