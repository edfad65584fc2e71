// The scanner's interface to the rest of quillfold: the token loop and the raw readers.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

constexpr int end_of_input = -1;     // what input() and get_char() return at the end

int yylex();                         // scan and act on every token of all input; returns 0
int input();                         // next raw character (0..255) or end_of_input
void unput(int c);                   // push one character back
void yyless(int n);                  // cut the current token to n characters
int get_char();                      // input() with CR LF folded and line_number counted
void unget_char(int c);              // unput() that uncounts a line feed; ignores end_of_input
// get_char() and unget_char() of the next character at once, when it is a
// plain one (neither white space nor NUL): the character, left as the two
// leave it. Otherwise no_plain_char, and nothing is read.
constexpr int no_plain_char = -2;
int look_at_plain_char();
int peek_char();                     // the next get_char() without taking it
// The raw characters read ahead of the scan position, at least one unless the
// input is at its end; nothing is taken. Valid until the scanner reads on.
std::string_view input_ahead();
// The characters already read ahead of the scan position up to the first
// line end, carriage return or byte of stops (perhaps none), and taking
// them: a copying loop takes a run at once where nothing in it needs a
// look of its own. The view is valid until the scanner reads on.
// A stop set is a table of the bytes that end a run; line ends and carriage
// returns always do.
using StopSet = std::array<bool, 256>;
constexpr StopSet make_stop_set(std::string_view stops)
{
    StopSet set{};
    set['\n'] = set['\r'] = true;
    for (char c : stops)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}
// Copying as written stops only at line ends.
inline constexpr StopSet line_end_stops = make_stop_set("");
std::string_view plain_input_run(const StopSet& stops);
void take_input_run(std::size_t n);      // n characters of the run just given
void retake_token(std::string_view text);  // text becomes the token again, before what was given back
void ECHO();                         // write yytext unchanged to yyout

// Receives every block read from the input when set (scanner/buffers.cpp).
using InputRecorder = void (*)(const char* bytes, std::size_t count);
extern InputRecorder input_recorder;

// Whether only blanks and tabs stood before the current token on its input
// line, whatever the raw reading in front of it: a comment after a line end
// that paragraph_end read ahead still begins its line.
extern bool token_begins_line;

// A control word that only blanks separate from the line end after it
// (scanner/line_join.cpp). The rules for control words, blanks and line ends
// note their tokens; the formatter asks before it turns that line end into a
// blank.
void note_control_word();                            // the current token is a control word
void note_blanks();                                  // ... a run of blanks
void note_line_end();                                // ... a line end
std::string_view control_word_before_line_end();    // the word, while its line end is handled; else empty
// Whether word, a blank and the text from the scan position on would begin
// with a token longer than the word; reads ahead without taking anything.
bool joins_into_longer_token(std::string_view word);

// After a token's action: handles the blanks, words and line ends that follow it
// in the buffer as the token loop would (scanner/plain_text.cpp).
void continue_plain_text();

// The action of the control-word rule: the word goes to its category's
// handler (scanner/actions.cpp). The fast path above takes control words too.
void take_control_word();

// The scanner back at its start: no buffer, no input stream (an input file
// still open is closed), nothing matched. One reset per file of scanner/.
void reset_scanner_buffers();        // scanner/buffers.cpp
void reset_scanner();                // scanner/engine.cpp
void reset_raw_input();              // scanner/raw_input.cpp
void reset_line_join();              // scanner/line_join.cpp

[[noreturn]] void scanner_fatal(const char* message);  // "%s\n" on stderr, status 2

// scanner/actions.cpp
using RuleAction = void (*)();
extern const RuleAction rule_actions[119];   // index 1..118: the action of each rule
