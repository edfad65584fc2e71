// The scanner's input buffers. The formatter uses one buffer for the whole
// run, made by the first yylex() on yyin and reset onto each new input file;
// the memory buffers serve tests and tools that scan text they already hold.
#pragma once

#include <cstddef>
#include <cstdio>

enum class BufferStatus {
    fresh,                // not scanned since made or flushed
    normal,
    end_of_file_pending,  // the stream ran dry while a token was unfinished
};

struct ScanBuffer {
    FILE* input_stream;   // nullptr for a buffer over memory
    char* storage;        // size + 2 characters: the data, then two NUL end markers
    char* position;       // where scanning resumes while the buffer is not current
    unsigned size;        // capacity without the two markers
    int char_count;       // valid characters in storage
    bool owns_storage;    // the engine allocated storage: it may grow it and frees it
    bool interactive;     // a terminal: read one line at a time
    bool at_line_start;   // the next character to be scanned begins a line
    bool line_blank;      // nothing but blanks and tabs stands before it on its line
    bool refill_allowed;  // false for buffers over memory
    BufferStatus status;
};

constexpr unsigned default_buffer_size = 65536;
constexpr int largest_read = 32768;

extern ScanBuffer* current_buffer;   // nullptr until the first yylex()

ScanBuffer* yy_create_buffer(FILE* stream, unsigned size);
void init_buffer(ScanBuffer* buffer, FILE* stream);
void flush_buffer(ScanBuffer* buffer);
void load_buffer_state();
void restart_input(FILE* stream);    // scan stream from its start, at a line start
void switch_to_buffer(ScanBuffer* buffer);
void delete_buffer(ScanBuffer* buffer);

// Buffers over memory. yy_scan_buffer needs size >= 2 with the last two bytes
// NUL and returns nullptr otherwise; the other two copy their text.
ScanBuffer* yy_scan_buffer(char* base, std::size_t size);
ScanBuffer* yy_scan_bytes(const char* bytes, int length);
ScanBuffer* scan_string(const char* text);
