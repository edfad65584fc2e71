// A control word at the end of an input line, and what the next line begins
// with. Where the formatter turns that line end into a blank, the two would
// stand side by side on the next reading, and some pairs then make one longer
// token: `\let` and `\csname` become `\let \csname`, `\begin` and `{name}` an
// environment opener. The formatter asks here before it joins them.
#include "scanner/engine_state.h"
#include "scanner/scanner.h"
#include "scanner/scanner_tables.h"
#include "driver/settings.h"

#include <cstring>

namespace {

using namespace scanner_tables;

// Room for the control word. Every command with a rule of its own is
// shorter; a longer word cannot begin a longer token and is not kept.
constexpr std::size_t word_room = 32;

// The look-ahead reads no further than this into the next line. Only a
// bracketed argument of many lines could need more.
constexpr std::ptrdiff_t lookahead_limit = 4096;

char control_word[word_room];
std::size_t control_word_length = 0;

// The token of the control word, or of the last blanks after it: the word
// counts only while nothing but blanks has followed it.
unsigned long control_word_serial = 0;

// The token of the line end that is being handled.
unsigned long line_end_serial = 0;

// One step of the automaton over a byte of the text (a NUL byte of the data
// included); jam_state when no rule goes on.
int step(int state, unsigned char c)
{
    const int char_class = c == 0 ? nul_class : byte_class[c];
    return transitions[(state << row_shift) + char_class] & (accepting_bit - 1);
}

// Reads more of the current file after the look-ahead at scan_position, which
// moves to the start of the storage like an unfinished token. Never reads past
// the end of the file; false when nothing more came.
bool read_more_ahead()
{
    ScanBuffer& b = *current_buffer;
    if (!b.refill_allowed || b.status == BufferStatus::end_of_file_pending)
        return false;
    yytext = scan_position;
    scan_position = b.storage + char_count + 1;
    const RefillResult result = refill_buffer();
    scan_position = yytext;
    return result == RefillResult::continue_scan;
}

} // namespace

// No control word noted (control_word counts only up to its length) and no
// line end handled.
void reset_line_join()
{
    control_word_length = 0;
    control_word_serial = 0;
    line_end_serial = 0;
}

void note_control_word()
{
    control_word_length = 0;
    if (static_cast<std::size_t>(yyleng) > word_room)
        return;
    control_word_length = static_cast<std::size_t>(yyleng);
    std::memcpy(control_word, yytext, control_word_length);
    control_word_serial = token_serial;
}

void note_blanks()
{
    if (control_word_serial + 1 == token_serial)
        control_word_serial = token_serial;
}

void note_line_end()
{
    line_end_serial = token_serial;
}

std::string_view control_word_before_line_end()
{
    if (control_word_length == 0 || line_end_serial != token_serial || control_word_serial + 1 != token_serial)
        return {};
    return {control_word, control_word_length};
}

bool joins_into_longer_token(std::string_view word)
{
    int state = start_states[0];
    for (char c : word) {
        state = step(state, static_cast<unsigned char>(c));
        if (state == jam_state)
            return false;
    }
    // The blank that would stand for the line end. For almost every word no
    // rule goes on after it, and nothing further is read.
    state = step(state, ' ');
    if (state == jam_state)
        return false;
    if (accept[state] != 0)
        return true;

    *scan_position = hold_char;
    std::ptrdiff_t i = 0;
    bool decided = false;
    bool longer = false;
    while (!decided && i < lookahead_limit) {
        // At the end of the buffer's data: with nothing ahead the input is
        // done; otherwise the file may go on.
        if (scan_position + i >= current_buffer->storage + char_count && (i == 0 || !read_more_ahead()))
            break;
        const auto c = static_cast<unsigned char>(scan_position[i]);
        state = step(state, c);
        ++i;
        if (state == jam_state)
            decided = true;
        else if (accept[state] != 0)
            decided = longer = true;
    }
    hold_char = *scan_position;
    *scan_position = '\0';
    return longer;
}
