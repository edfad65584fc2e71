// The engine's working state, shared by the files of scanner/ only.
#pragma once

#include "scanner/scan_buffer.h"

// Where matching resumes: one past the current token. The character that
// stood there before a NUL ended yytext is kept in hold_char.
extern char* scan_position;
extern char hold_char;
extern int char_count;               // working copy of current_buffer->char_count
extern bool buffer_switched;         // a buffer switch happened since yywrap was last called
extern bool scanner_started;         // the first-call set-up of yylex has run
extern unsigned long token_serial;   // moves on with the tokens matched: the token right after
                                     // another has the next serial

enum class RefillResult { continue_scan, last_match, end_of_file };

// Carries the line's blank-so-far flag over the token just set up, which
// began with the flag at before.
void pass_token_on_line(bool before);

// Moves the unfinished token to the start of the buffer and reads more input after it.
RefillResult refill_buffer();

// The set-up of the first yylex(): default streams and the first buffer.
// input() runs it too, so that raw reading may come first.
void start_scanner();

// Storage for buffers, over the system allocator; nullptr on failure.
void* scanner_allocate(std::size_t size);
void* scanner_reallocate(void* block, std::size_t size);
void scanner_free(void* block);
