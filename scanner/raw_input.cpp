// Raw reading for the actions: characters past the current token, taken
// one at a time and pushed back, with or without line counting.
#include "scanner/engine_state.h"
#include "scanner/scanner.h"
#include "driver/driver.h"
#include "driver/settings.h"

#include <cstring>
#include <string_view>

namespace {

// The buffer's line_blank flag before the last character that input() read:
// a character given back leaves the line as it was before it was read.
bool line_blank_before_read = true;

} // namespace

// Nothing read yet: the line so far is blank.
void reset_raw_input()
{
    line_blank_before_read = true;
}

int input()
{
    start_scanner();
    for (;;) {
        *scan_position = hold_char;
        if (*scan_position != '\0' || scan_position < current_buffer->storage + char_count)
            break;   // a character of the data, a NUL byte included

        // The end of the buffer: read on, across the end of the file if need be.
        yytext = scan_position;
        ++scan_position;
        switch (refill_buffer()) {
        case RefillResult::continue_scan:
            scan_position = yytext;
            break;
        case RefillResult::end_of_file:
            buffer_switched = false;
            if (yywrap() != 0) {
                scan_position = yytext;
                return end_of_input;
            }
            if (!buffer_switched)
                restart_input(yyin);
            continue;
        case RefillResult::last_match:
            scanner_fatal("unexpected last match in input()");
        }
        break;
    }
    int c = static_cast<unsigned char>(*scan_position);
    *scan_position = '\0';
    hold_char = *++scan_position;
    current_buffer->at_line_start = c == '\n';
    line_blank_before_read = current_buffer->line_blank;
    if (c != ' ' && c != '\t')
        current_buffer->line_blank = c == '\n';
    return c;
}

void unput(int c)
{
    char* token = yytext;
    *scan_position = hold_char;
    ScanBuffer& b = *current_buffer;
    if (scan_position < b.storage + 2) {
        // No room before the scan position: move the whole text to the end of the storage.
        const std::size_t count = static_cast<std::size_t>(char_count) + 2;
        char* moved_to = b.storage + b.size + 2 - count;
        std::memmove(moved_to, b.storage, count);
        const std::ptrdiff_t shift = moved_to - b.storage;
        scan_position += shift;
        token += shift;
        char_count = b.char_count = static_cast<int>(b.size);
        if (scan_position < b.storage + 2)
            scanner_fatal("flex scanner push-back overflow");
    }
    *--scan_position = static_cast<char>(c);
    yytext = token;
    hold_char = static_cast<char>(c);
    b.line_blank = line_blank_before_read;
}

int get_char()
{
    int c = input();
    if (c == '\r') {
        int d = input();
        if (d == '\n')
            c = '\n';
        else
            unget_char(d);
    }
    if (c == '\n')
        ++line_number;
    return c;
}

// Reading a character and giving it back costs a call each and moves the
// buffer's end mark; most look-aheads meet a plain character, which is in
// hold_char already. What input() and unput() leave behind is set at once:
// the character back in its place (where the token's end mark stood), the
// line-start mark cleared, the line-blank mark as it was.
int look_at_plain_char()
{
    const auto c = static_cast<unsigned char>(hold_char);
    if (c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
        return no_plain_char;
    *scan_position = hold_char;
    current_buffer->at_line_start = false;
    line_blank_before_read = current_buffer->line_blank;
    return c;
}

int peek_char()
{
    // Reading and giving back must leave the scanner's line-start mark as it was,
    // or a '%' after a token would be taken for one that begins its line.
    start_scanner();
    const bool at_line_start = current_buffer->at_line_start;
    const FILE* stream = yyin;
    int c = get_char();
    unget_char(c);
    // A character read from the next file begins that file's first line.
    if (yyin == stream)
        current_buffer->at_line_start = at_line_start;
    return c;
}

std::string_view input_ahead()
{
    start_scanner();
    const bool at_line_start = current_buffer->at_line_start;
    const int c = input();
    if (c == end_of_input)
        return {};
    unput(c);
    current_buffer->at_line_start = at_line_start;
    const char* end = current_buffer->storage + char_count;
    return {scan_position, static_cast<std::size_t>(end - scan_position)};
}

std::string_view plain_input_run(const StopSet& stops)
{
    start_scanner();
    // The slot at the scan position may hold a NUL in place of its character.
    *scan_position = hold_char;
    const char* const end = current_buffer->storage + char_count;
    const char* p = scan_position;
    while (p < end && !stops[static_cast<unsigned char>(*p)])
        ++p;
    return {scan_position, static_cast<std::size_t>(p - scan_position)};
}

void take_input_run(std::size_t n)
{
    if (n == 0)
        return;
    // As n calls of input() would leave it: the line is blank only while
    // every character taken is a blank or a tab, and the state before the
    // last one is what giving that one back restores.
    bool blank = current_buffer->line_blank;
    for (std::size_t i = 0; i < n; ++i) {
        line_blank_before_read = blank;
        const char c = scan_position[i];
        if (c != ' ' && c != '\t')
            blank = false;
    }
    current_buffer->line_blank = blank;
    current_buffer->at_line_start = false;
    scan_position += n;
    scan_position[-1] = '\0';
    hold_char = *scan_position;
}

void unget_char(int c)
{
    if (c == '\n')
        --line_number;
    if (c != end_of_input)
        unput(c);
}

// Makes text the current token again, in front of the characters given back
// after it. An action that reads ahead before its token is written needs
// this: a refill of the buffer, or the end of the input, may have overwritten
// the token where it stood. The line-start flags are set as the token's
// own rule set them.
void retake_token(std::string_view text)
{
    for (auto c = text.rbegin(); c != text.rend(); ++c)
        unput(static_cast<unsigned char>(*c));
    *scan_position = hold_char;
    yytext = scan_position;
    yyleng = static_cast<int>(text.size());
    scan_position += text.size();
    hold_char = *scan_position;
    *scan_position = '\0';
    current_buffer->at_line_start = !text.empty() && text.back() == '\n';
    pass_token_on_line(token_begins_line);
}
