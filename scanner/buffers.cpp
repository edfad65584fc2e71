// Input buffers: making, resetting and switching them, and refilling the
// current one from its stream.
#include "scanner/engine_state.h"
#include "scanner/scanner.h"
#include "driver/settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The buffer being scanned, or nullptr before restart_input first makes one and after
// delete_buffer or reset_scanner_buffers. Its position and char_count are copied into the
// scanner's globals by load_buffer_state and saved back by switch_to_buffer.
ScanBuffer* current_buffer = nullptr;

void* scanner_allocate(std::size_t size)
{
    return std::malloc(size);
}

void* scanner_reallocate(void* block, std::size_t size)
{
    return std::realloc(block, size);
}

void scanner_free(void* block)
{
    std::free(block);
}

// Called with every block read from the input, when set (the equivalence check keeps the input).
InputRecorder input_recorder = nullptr;

namespace {

// A zeroed record; ScanBuffer is a plain record, so malloc'd memory holds one.
ScanBuffer* allocate_record()
{
    auto* buffer = static_cast<ScanBuffer*>(scanner_allocate(sizeof(ScanBuffer)));
    if (buffer != nullptr)
        *buffer = ScanBuffer{};
    return buffer;
}

// Reads up to room characters into to: a terminal line by line, anything
// else in one block. Returns how many were read; 0 is the end of the stream.
int read_input(char* to, int room)
{
    // A terminal is read at most one line per call, stopping after the '\n', so a typed line is
    // scanned without waiting for a full block. c starts as '*' so that with room 0 no newline is
    // appended.
    if (current_buffer->interactive) {
        int n = 0;
        int c = '*';
        while (n < room && (c = std::getc(yyin)) != EOF && c != '\n')
            to[n++] = static_cast<char>(c);
        if (c == '\n')
            to[n++] = static_cast<char>(c);
        if (c == EOF && std::ferror(yyin))
            scanner_fatal("input in flex scanner failed");
        if (input_recorder != nullptr)
            input_recorder(to, static_cast<std::size_t>(n));
        return n;
    }
    errno = 0;
    std::size_t n;
    // fread returning 0 without an error flag is the end of the stream and is returned as 0. Only
    // EINTR is retried, after clearing errno and the stream's error flag.
    while ((n = std::fread(to, 1, static_cast<std::size_t>(room), yyin)) == 0 && std::ferror(yyin)) {
        // A signal that interrupted the read is no failure of the stream.
        if (errno != EINTR)
            scanner_fatal("input in flex scanner failed");
        errno = 0;
        std::clearerr(yyin);
    }
    if (input_recorder != nullptr)
        input_recorder(to, n);
    return static_cast<int>(n);
}

// Doubles an owned storage (an eighth more once doubling would overflow) so
// that a token longer than the buffer still fits; a storage over memory
// cannot grow.
void grow_storage(ScanBuffer& b)
{
    // realloc may move the storage, so the scan position is kept as an offset and rebased on the
    // new block afterwards.
    std::ptrdiff_t offset = scan_position - b.storage;
    constexpr unsigned largest_size = INT_MAX - 2;
    char* grown = nullptr;
    if (b.owns_storage && b.size < largest_size) {
        // For example, 1,500,000,000 is above largest_size / 2 (1,073,741,822), so it grows by an
        // eighth to 1,687,500,000. The cap keeps size + 2 and the int casts in refill_buffer
        // within INT_MAX.
        unsigned size = b.size <= largest_size / 2 ? b.size * 2 : b.size + std::max(1u, b.size / 8);
        size = std::min(size, largest_size);
        grown = static_cast<char*>(scanner_reallocate(b.storage, size + 2));
        if (grown != nullptr)
            b.size = size;
    }
    // Reached for storage the buffer does not own (from yy_scan_buffer), for a buffer already at
    // largest_size, and when realloc fails.
    if (grown == nullptr)
        scanner_fatal("fatal error - scanner input buffer overflow");
    b.storage = grown;
    scan_position = grown + offset;
}

} // namespace

ScanBuffer* yy_create_buffer(FILE* stream, unsigned size)
{
    ScanBuffer* buffer = allocate_record();
    if (buffer == nullptr)
        scanner_fatal("out of dynamic memory in yy_create_buffer()");
    buffer->size = size;
    // The two extra bytes hold the two NUL end markers written after the text.
    buffer->storage = static_cast<char*>(scanner_allocate(std::size_t{size} + 2));
    if (buffer->storage == nullptr)
        scanner_fatal("out of dynamic memory in yy_create_buffer()");
    buffer->owns_storage = true;
    init_buffer(buffer, stream);
    return buffer;
}

void init_buffer(ScanBuffer* buffer, FILE* stream)
{
    flush_buffer(buffer);
    buffer->input_stream = stream;
    buffer->refill_allowed = true;
    // Only a terminal counts as interactive; a null stream is never passed to fileno.
    buffer->interactive = stream != nullptr && isatty(fileno(stream)) > 0;
}

void flush_buffer(ScanBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    buffer->char_count = 0;
    // Two NULs with char_count 0 make an empty buffer. If it is the current one, the globals are
    // reloaded so the scanner sees it empty too.
    buffer->storage[0] = '\0';
    buffer->storage[1] = '\0';
    buffer->position = buffer->storage;
    buffer->at_line_start = true;
    buffer->line_blank = true;
    buffer->status = BufferStatus::fresh;
    if (buffer == current_buffer)
        load_buffer_state();
}

void load_buffer_state()
{
    char_count = current_buffer->char_count;
    yytext = scan_position = current_buffer->position;
    yyin = current_buffer->input_stream;
    hold_char = *scan_position;
}

void restart_input(FILE* stream)
{
    if (current_buffer == nullptr)
        current_buffer = yy_create_buffer(yyin, default_buffer_size);
    init_buffer(current_buffer, stream);
    load_buffer_state();
}

void switch_to_buffer(ScanBuffer* buffer)
{
    if (buffer == current_buffer)
        return;
    if (current_buffer != nullptr) {
        *scan_position = hold_char;
        current_buffer->position = scan_position;
        current_buffer->char_count = char_count;
    }
    current_buffer = buffer;
    load_buffer_state();
    buffer_switched = true;
}

void delete_buffer(ScanBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Storage is freed only when owned. Memory passed to yy_scan_buffer stays the caller's.
    if (buffer == current_buffer)
        current_buffer = nullptr;
    if (buffer->owns_storage)
        scanner_free(buffer->storage);
    scanner_free(buffer);
}

ScanBuffer* yy_scan_buffer(char* base, std::size_t size)
{
    // The caller's memory must end with two NULs, which become the end markers and are not
    // counted. For example, "ab\0\0" with size 4 gives size 2 and char_count 2. Such a buffer is
    // never refilled.
    if (size < 2 || base[size - 2] != '\0' || base[size - 1] != '\0' || size - 2 > INT_MAX)
        return nullptr;
    ScanBuffer* buffer = allocate_record();
    if (buffer == nullptr)
        scanner_fatal("out of dynamic memory in yy_scan_buffer()");
    buffer->size = static_cast<unsigned>(size - 2);
    buffer->storage = buffer->position = base;
    buffer->owns_storage = false;
    buffer->input_stream = nullptr;
    buffer->char_count = static_cast<int>(buffer->size);
    buffer->interactive = false;
    buffer->at_line_start = true;
    buffer->line_blank = true;
    buffer->refill_allowed = false;
    buffer->status = BufferStatus::fresh;
    switch_to_buffer(buffer);
    return buffer;
}

ScanBuffer* yy_scan_bytes(const char* bytes, int length)
{
    std::size_t n = static_cast<std::size_t>(length) + 2;
    auto* copy = static_cast<char*>(scanner_allocate(n));
    if (copy == nullptr)
        scanner_fatal("out of dynamic memory in yy_scan_bytes()");
    if (length > 0)
        std::memcpy(copy, bytes, static_cast<std::size_t>(length));
    copy[length] = copy[length + 1] = '\0';
    ScanBuffer* buffer = yy_scan_buffer(copy, n);
    if (buffer == nullptr)
        scanner_fatal("bad buffer in yy_scan_bytes()");
    // yy_scan_buffer marked the storage as not owned; the copy belongs to the buffer, so
    // delete_buffer frees it.
    buffer->owns_storage = true;
    return buffer;
}

ScanBuffer* scan_string(const char* text)
{
    return yy_scan_bytes(text, static_cast<int>(std::strlen(text)));
}

// Frees the buffer, closes an input file the run left open and stops
// recording. Standard input stays open: it is the process's.
void reset_scanner_buffers()
{
    delete_buffer(current_buffer);
    current_buffer = nullptr;
    if (yyin != nullptr && yyin != stdin)
        std::fclose(yyin);
    yyin = nullptr;
    input_recorder = nullptr;
}

RefillResult refill_buffer()
{
    ScanBuffer& b = *current_buffer;
    if (scan_position > b.storage + char_count + 1)
        scanner_fatal("fatal flex scanner internal error--end of buffer missed");
    if (!b.refill_allowed)
        return scan_position - yytext == 1 ? RefillResult::end_of_file : RefillResult::last_match;

    // The unfinished token moves to the start of the storage.
    const int keep = static_cast<int>(scan_position - yytext) - 1;
    if (yytext != b.storage)
        std::memmove(b.storage, yytext, static_cast<std::size_t>(keep));

    int count = 0;
    // An earlier refill hit the end of the stream with text left; it is not read again.
    if (b.status != BufferStatus::end_of_file_pending) {
        int room = static_cast<int>(b.size) - keep - 1;
        // A token that fills the whole storage makes it grow until at least one byte is free.
        while (room <= 0) {
            grow_storage(b);
            room = static_cast<int>(b.size) - keep - 1;
        }
        count = read_input(b.storage + keep, std::min(room, largest_read));
    }

    RefillResult result = RefillResult::continue_scan;
    if (count == 0) {
        // Nothing kept and nothing read: the buffer is reset on the same stream, so a later scan
        // starts empty.
        if (keep == 0) {
            result = RefillResult::end_of_file;
            restart_input(yyin);
        } else {
            result = RefillResult::last_match;
            current_buffer->status = BufferStatus::end_of_file_pending;
        }
    }
    char_count = current_buffer->char_count = count + keep;
    // Both end markers follow the new text, and yytext moves to the storage start, where the kept
    // token now is.
    current_buffer->storage[char_count] = '\0';
    current_buffer->storage[char_count + 1] = '\0';
    yytext = current_buffer->storage;
    return result;
}
