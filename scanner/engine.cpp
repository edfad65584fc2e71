// The token loop: longest match over the generated tables, the end of a
// buffer and of the input, and the hand-over to each rule's action.
#include "scanner/engine_state.h"
#include "scanner/scanner.h"
#include "scanner/scanner_tables.h"
#include "driver/driver.h"
#include "driver/settings.h"

#include <cstdint>

char* yytext = nullptr;
int yyleng = 0;
FILE* yyin = nullptr;
FILE* yyout = nullptr;

char* scan_position = nullptr;
char hold_char = '\0';
int char_count = 0;
bool buffer_switched = false;
bool scanner_started = false;

namespace {

using namespace scanner_tables;

// The last accepting state passed while matching, and where: the match
// backs up to it when the automaton jams.
int last_accepting_state = 0;
char* last_accepting_position = nullptr;

int next_state(int state, int char_class)
{
    return transitions[(state << row_shift) + char_class];
}

// Runs the automaton from state at cp until it jams, and leaves cp at the
// end of the longest match. Returns the accept number of that match.
int longest_match(int state, char*& cp)
{
    int last_state = last_accepting_state;
    char* last_position = last_accepting_position;
    const auto* p = reinterpret_cast<const unsigned char*>(cp);
    for (;;) {
        if (accept[state] != 0) {
            last_state = state;
            last_position = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
        }
        int next = transitions[(state << row_shift) + byte_class[*p]];
        if (next == jam_state)
            break;
        state = next;
        ++p;
    }
    last_accepting_state = last_state;
    last_accepting_position = last_position;
    cp = last_position;
    return accept[last_state];
}

// The action of the state matching stopped in at cp, or of the last
// accepting state before it.
int action_at(int state, char*& cp)
{
    if (accept[state] == 0) {
        cp = last_accepting_position;
        state = last_accepting_state;
    }
    return accept[state];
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

// The state reached over the text from yytext to scan_position, after the
// buffer moved or refilled under an unfinished token. Every NUL there is data.
int recompute_state()
{
    int state = start_states[current_buffer->at_line_start];
    for (char* cp = yytext; cp < scan_position; ++cp) {
        auto c = static_cast<unsigned char>(*cp);
        if (accept[state] != 0) {
            last_accepting_state = state;
            last_accepting_position = cp;
        }
        state = next_state(state, c != 0 ? byte_class[c] : nul_class);
    }
    return state;
}

// What the token loop does after the end of the buffer was met.
enum class AfterEnd {
    resume,          // go on matching from the returned state at cp
    find_action,     // the match ends at cp, in the returned state
    next_token,      // a new file was opened: scan its first token
    end_of_input,    // all input is done
};

// Matching ran into a NUL: a NUL byte of the data, or the end of what the
// buffer holds. Sets state and cp for the token loop to go on with.
AfterEnd end_of_buffer(int& state, char*& cp)
{
    const int amount = yyleng - 1;   // characters matched before the NUL
    *scan_position = hold_char;
    ScanBuffer& b = *current_buffer;
    if (b.status == BufferStatus::fresh) {
        char_count = b.char_count;
        b.input_stream = yyin;
        b.status = BufferStatus::normal;
    }

    if (scan_position <= b.storage + char_count) {
        // A NUL of the data: it is matched as a character of its class.
        scan_position = yytext + amount;
        state = recompute_state();
        if (accept[state] != 0) {
            last_accepting_state = state;
            last_accepting_position = scan_position;
        }
        int next = next_state(state, nul_class);
        if (next != jam_state) {
            cp = ++scan_position;
            state = next;
            return AfterEnd::resume;
        }
        cp = scan_position;
        return AfterEnd::find_action;
    }

    switch (refill_buffer()) {
    case RefillResult::continue_scan:
        scan_position = yytext + amount;
        state = recompute_state();
        cp = scan_position;
        return AfterEnd::resume;
    case RefillResult::last_match:
        scan_position = current_buffer->storage + char_count;
        state = recompute_state();
        cp = scan_position;
        return AfterEnd::find_action;
    case RefillResult::end_of_file:
        buffer_switched = false;
        if (yywrap() != 0) {
            scan_position = yytext;
            return AfterEnd::end_of_input;
        }
        if (!buffer_switched)
            restart_input(yyin);
        return AfterEnd::next_token;
    }
    return AfterEnd::end_of_input;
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

int yylex()
{
    start_scanner();
    for (;;) {
        char* start = scan_position;
        *start = hold_char;
        int state = start_states[current_buffer->at_line_start];
        char* cp = start;
        int action = longest_match(state, cp);
        set_token(start, cp);

        while (action == end_of_buffer_action) {
            AfterEnd next = end_of_buffer(state, cp);
            if (next == AfterEnd::end_of_input)
                return 0;
            if (next == AfterEnd::next_token)
                break;
            // yytext may have moved with a refill; the token still starts there.
            action = next == AfterEnd::resume ? longest_match(state, cp) : action_at(state, cp);
            set_token(yytext, cp);
        }
        if (action == end_of_buffer_action)
            continue;
        if (action < 1 || action > rule_count)
            scanner_fatal("fatal flex scanner internal error--no action found");

        if (int trail = trail_length[action]; trail != 0) {
            *scan_position = hold_char;
            set_token(yytext, scan_position - trail);
        }
        if (yyleng > 0)
            current_buffer->at_line_start = yytext[yyleng - 1] == '\n';
        rule_actions[action]();
    }
}

void yyless(int n)
{
    *scan_position = hold_char;
    set_token(yytext, yytext + n);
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
