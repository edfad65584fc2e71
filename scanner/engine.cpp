// The token loop: longest match over the generated tables, the end of a
// buffer and of the input, and the hand-over to each rule's action.
#include "scanner/engine_state.h"
#include "scanner/scanner.h"
#include "scanner/scanner_tables.h"
#include "driver/driver.h"
#include "driver/settings.h"

#include <array>
#include <cstdint>
#include <iterator>

char* yytext = nullptr;
int yyleng = 0;
FILE* yyin = nullptr;
FILE* yyout = nullptr;

char* scan_position = nullptr;
char hold_char = '\0';
int char_count = 0;
bool buffer_switched = false;
bool scanner_started = false;
unsigned long token_serial = 0;
bool token_begins_line = true;

namespace {

using namespace scanner_tables;

constexpr int state_mask = accepting_bit - 1;

// The transitions again, for the inner loop: each entry is the next state's
// row offset (state << row_shift) rather than its number with the accepting
// bit. The walk then goes from byte to byte with one load and one add, and
// whether a state accepts is asked of a table aside from that chain.
constexpr int row_count = state_count << row_shift;
static_assert(state_count << row_shift <= 65536, "row offsets must fit 16 bits");

constexpr auto next_rows = [] {
    std::array<std::uint16_t, std::size(transitions)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint16_t>((transitions[i] & state_mask) << row_shift);
    return rows;
}();

// The accepting states are numbered last, so the row offset alone tells
// whether a state accepts; the accepting bit of every transition into a state
// must agree.
constexpr bool accepting_bit_follows_state()
{
    for (std::uint16_t entry : transitions) {
        if (((entry & accepting_bit) != 0) != ((entry & state_mask) >= first_accepting_state))
            return false;
    }
    for (int state = 0; state < state_count; ++state) {
        if ((accept[state] != 0) != (state >= first_accepting_state))
            return false;
    }
    return true;
}
static_assert(accepting_bit_follows_state(), "the accepting states must be numbered last");
static_assert(std::size(transitions) == static_cast<std::size_t>(row_count));
// A jam or the end of the buffer stops the walk whatever the bit would say;
// and no rule matches the empty text, so matching never starts in an
// accepting state (the walk notes an accepting state as it leaves it).
static_assert(first_accepting_state > end_of_buffer_state);
static_assert(start_states[0] < first_accepting_state && start_states[1] < first_accepting_state);

constexpr unsigned end_of_buffer_row = end_of_buffer_state << row_shift;

// A match in progress: the state at cp, and the last accepting state passed
// with the position after its text, to back up to when the automaton jams.
struct Match {
    int state;
    char* cp;
    int last_state;
    char* last_position;
};

// For each state, the classes that lead back to it, one bit per class. Most
// bytes of a token keep the automaton where it is (the letters of a word, a
// run of blanks), and this lets the walk pass over them without the chain of
// loads from one state's row to the next. Class 0, the end-of-buffer marker,
// never loops.
static_assert(class_count <= 64, "a state's looping classes must fit one 64-bit mask");
constexpr auto self_loops = [] {
    std::array<std::uint64_t, state_count> loops{};
    for (int state = 0; state < state_count; ++state)
        for (int c = 1; c < class_count; ++c)
            if ((transitions[(state << row_shift) + c] & state_mask) == state && state > end_of_buffer_state)
                loops[state] |= std::uint64_t{1} << c;
    return loops;
}();

// Runs the automaton until it jams (false) or meets a NUL (true), which is
// either the end of the buffer's data or a NUL byte inside it; cp stays at
// the character that stopped it.
bool walk(Match& m)
{
    unsigned state = static_cast<unsigned>(m.state);
    const auto* p = reinterpret_cast<const unsigned char*>(m.cp);
    const unsigned char* last_position = reinterpret_cast<const unsigned char*>(m.last_position);
    unsigned last_state = static_cast<unsigned>(m.last_state);
    unsigned next;
    for (;;) {
        const std::uint64_t loops = self_loops[state];
        unsigned char_class = byte_class[*p];
        while ((loops >> char_class) & 1) {
            ++p;
            char_class = byte_class[*p];
        }
        next = next_rows[(state << row_shift) + char_class];
        // Leaving an accepting state, or stopping in one: the match so far.
        if (state >= static_cast<unsigned>(first_accepting_state)) {
            last_state = state;
            last_position = p;
        }
        if (next <= end_of_buffer_row)
            break;
        state = next >> row_shift;
        ++p;
    }
    m.state = static_cast<int>(state);
    m.cp = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
    m.last_state = static_cast<int>(last_state);
    m.last_position = reinterpret_cast<char*>(const_cast<unsigned char*>(last_position));
    return next == end_of_buffer_row;
}

// The rule of the longest match: the one the automaton stopped in, if it
// accepts, else the last accepting one passed; cp moves back to its end.
int action_at(Match& m)
{
    if (accept[m.state] != 0)
        return accept[m.state];
    m.cp = m.last_position;
    return accept[m.last_state];
}

// Makes the text from start to end the current token, ended by a NUL.
void set_token(char* start, char* end)
{
    yytext = start;
    yyleng = static_cast<int>(end - start);
    hold_char = *end;
    *end = '\0';
    scan_position = end;
}

// What the token loop does after the end of the buffer's data.
enum class AfterRefill {
    resume,          // more text came: go on matching
    last_match,      // the input ended inside the token: take the match so far
    next_token,      // another input file was opened: scan its first token
    end_of_input,    // all input is done
};

// Matching reached the end of the data, with the token starting at yytext.
// Reads more input; the unfinished token moves to the start of the storage,
// and the match moves along with it.
AfterRefill end_of_buffer(Match& m)
{
    const std::ptrdiff_t matched = m.cp - yytext;
    const std::ptrdiff_t last_accepted = m.last_position - yytext;
    scan_position = m.cp + 1;   // past the end marker, as refill_buffer expects
    RefillResult result = refill_buffer();
    if (result == RefillResult::end_of_file) {
        buffer_switched = false;
        if (yywrap() != 0) {
            scan_position = yytext;
            return AfterRefill::end_of_input;
        }
        if (!buffer_switched)
            restart_input(yyin);
        return AfterRefill::next_token;
    }
    m.cp = yytext + matched;
    m.last_position = yytext + last_accepted;
    scan_position = m.cp;
    return result == RefillResult::continue_scan ? AfterRefill::resume : AfterRefill::last_match;
}

} // namespace

// Carries the buffer's line_blank flag over the token just set up, which
// began with the flag at before. Most tokens end in text, which settles it at
// once; a token of blanks and tabs alone leaves it as it was.
void pass_token_on_line(bool before)
{
    token_begins_line = before;
    for (int i = yyleng - 1; i >= 0; --i) {
        const char c = yytext[i];
        if (c == '\n' || (c != ' ' && c != '\t')) {
            current_buffer->line_blank = c == '\n';
            return;
        }
    }
    current_buffer->line_blank = before;
}

namespace {

// The buffer's line flags after the token just set up: at_line_start by its
// last character, line_blank as pass_token_on_line carries it. Most tokens
// end in text, which settles both at once.
inline void note_token_on_line()
{
    ScanBuffer& b = *current_buffer;
    if (yyleng == 0) {
        token_begins_line = b.line_blank;
        return;
    }
    const char last = yytext[yyleng - 1];
    b.at_line_start = last == '\n';
    if (last != ' ' && last != '\t') {
        token_begins_line = b.line_blank;
        b.line_blank = last == '\n';
        return;
    }
    pass_token_on_line(b.line_blank);
}

} // namespace

void start_scanner()
{
    if (scanner_started)
        return;
    scanner_started = true;
    if (yyin == nullptr)
        yyin = stdin;
    if (yyout == nullptr)
        yyout = stdout;
    if (current_buffer == nullptr)
        current_buffer = yy_create_buffer(yyin, default_buffer_size);
    load_buffer_state();
}

// The engine's working state before the first yylex(); the buffer and yyin
// are reset_scanner_buffers' to free and close.
void reset_scanner()
{
    yytext = nullptr;
    yyleng = 0;
    yyout = nullptr;
    scan_position = nullptr;
    hold_char = '\0';
    char_count = 0;
    buffer_switched = false;
    scanner_started = false;
    token_serial = 0;
    token_begins_line = true;
}

int yylex()
{
    start_scanner();
    for (;;) {
        char* start = scan_position;
        *start = hold_char;
        yytext = start;
        Match m{start_states[current_buffer->at_line_start], start, jam_state, start};
        int action = 0;

        // The longest match. The automaton stops at every NUL; the buffer
        // tells a NUL of the data from the end of what it holds.
        for (;;) {
            if (!walk(m)) {
                action = accept[m.last_state];
                m.cp = m.last_position;
                break;
            }
            ScanBuffer& b = *current_buffer;
            if (b.status == BufferStatus::fresh) {
                char_count = b.char_count;
                b.input_stream = yyin;
                b.status = BufferStatus::normal;
            }
            if (m.cp < b.storage + char_count) {
                // A NUL byte of the text, matched like the bytes of its class.
                int entry = transitions[(m.state << row_shift) + nul_class];
                if (entry == jam_state) {
                    action = action_at(m);
                    break;
                }
                m.state = entry & state_mask;
                ++m.cp;
                if (entry & accepting_bit) {
                    m.last_state = m.state;
                    m.last_position = m.cp;
                }
                continue;
            }
            AfterRefill after = end_of_buffer(m);
            if (after == AfterRefill::resume)
                continue;
            if (after == AfterRefill::last_match) {
                action = action_at(m);
                break;
            }
            if (after == AfterRefill::end_of_input)
                return 0;
            break;   // the next file's first token
        }
        if (action == 0)
            continue;
        if (action > rule_count)
            scanner_fatal("fatal flex scanner internal error--no action found");

        set_token(yytext, m.cp - trail_length[action]);
        note_token_on_line();
        ++token_serial;
        rule_actions[action]();
    }
}

void yyless(int n)
{
    *scan_position = hold_char;
    set_token(yytext, yytext + n);
    pass_token_on_line(token_begins_line);
}

void ECHO()
{
    std::fwrite(yytext, static_cast<std::size_t>(yyleng), 1, yyout);
}

void scanner_fatal(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    end_process(2);
}
