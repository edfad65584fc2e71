// The output line buffer: the one way formatted text reaches standard output.
//
// Characters arrive one at a time through out_char. The buffer wraps a line at
// the first blank that arrives once the line holds line_width characters, ends
// every line with CR LF, hides the line end after an open brace behind '%',
// trims trailing blanks, and starts each new line at the indentation of the
// current environment depth. Finished lines stay where they were built, in a
// block of their own, and go to stdio a block at a time: a call to fwrite
// for every line cost more than the formatting of a short line.
#include "format/format.h"

#include "driver/driver.h"
#include "driver/settings.h"
#include "format/line_tail.h"

#include <cstdio>
#include <cstring>

namespace {

// The finished lines that wait to be written, then the line being built.
constexpr std::size_t output_block_size = 64 * 1024;
char output_block[output_block_size];

} // namespace

char* output_line = output_block;
int output_length = 0;
int in_comment = 0;
int no_wrap = 0;

namespace {

// What stays in the buffer when a piece of a line that reached flush_length is
// written: more than any indentation column and any width, so that the line
// still counts as holding text, its last characters can still be looked at and
// trimmed, and a blank after it still ends it at the width.
constexpr int kept_tail = 256;

// Set once standard output has failed: nothing more is written, and the
// failure is reported only the first time.
bool output_failed = false;

// Set by out_newline_for_blank for the line end it makes: that line end
// stands where the author wrote white space.
bool line_end_for_blank = false;

// Set once the first line has been handed to standard output and flushed.
// Standard output is buffered, so a write error would otherwise show only
// when the buffer fills; the first line goes out at once, so that output
// that cannot be written at all stops the run at its first line.
bool first_line_written = false;

constexpr const char* output_failure_message = "output failure: perhaps disk full?";

// Discards what the line holds after a write error and stops the run.
[[noreturn]] void report_output_failure()
{
    output_failed = true;
    output_length = 0;
    output_line[0] = '\0';
    fatal_error(output_failure_message);
}

// Hands the finished lines of the block to stdio and moves the line being
// built (its NUL too) to the start of the block; false when stdio fails.
bool hand_over_block()
{
    const auto finished = static_cast<std::size_t>(output_line - output_block);
    const bool written = finished == 0 || std::fwrite(output_block, 1, finished, stdout) == finished;
    std::memmove(output_block, output_line, static_cast<std::size_t>(output_length) + 1);
    output_line = output_block;
    return written;
}

// Leaves the first count characters of the line behind it in the block as
// finished output; the rest, and the NUL, stay at the start of the line.
void finish_line_head(int count)
{
    if (verify_reading)
        record_output(output_line, static_cast<std::size_t>(count));
    output_line += count;
    output_length -= count;
    if (output_block + output_block_size - output_line < output_line_size && !hand_over_block())
        report_output_failure();
}

// Whether the line ends in an open brace whose line end TeX would read as a space.
bool line_ends_in_open_brace()
{
    return output_length > 0 && output_line[output_length - 1] == '{' &&
           !escaped_in_output_line(output_length - 1);
}

// Appends one character and keeps the line NUL-terminated.
inline void append(char c)
{
    output_line[output_length++] = c;
    output_line[output_length] = '\0';
}

// Writes the head of a line that grew too long without a line end, keeping its tail.
void flush_line_piece()
{
    const int head = output_length - kept_tail;
    if (!output_failed) {
        finish_line_head(head);
        return;
    }
    std::memmove(output_line, output_line + head, kept_tail);
    output_length = kept_tail;
    output_line[output_length] = '\0';
}

} // namespace

// out_char for what its inline part leaves: a line feed, a blank at or past
// the width or while copying, and a character that fills the line to flush_length.
void out_char_slow(int c)
{
    // An ordinary character ends nothing; only the line's length may call for a write.
    if (c != '\n' && c != ' ') {
        append(static_cast<char>(c));
        if (output_length >= flush_length)
            flush_line_piece();
        return;
    }
    const bool plain = in_comment == 0 && no_wrap == 0;
    // The blank of a control space belongs to its command: it never becomes the line end.
    const bool control_space = c == ' ' && output_length > 0 && output_line[output_length - 1] == '\\' &&
                               !escaped_in_output_line(output_length - 1);
    if (c == ' ' && (!plain || output_length < line_width || control_space)) {
        append(' ');
        if (output_length >= flush_length)
            flush_line_piece();
        return;
    }

    // A line feed, or a blank at or past the width, which becomes the line end.
    // Where a blank of the author's stands (the one that wraps, or blanks
    // trimmed here), the line end takes its place; after a bare '{' it would
    // otherwise add a space, so there it is hidden with '%'.
    bool trimmed = false;
    if (no_wrap == 0) {
        const int before = output_length;
        trim_trailing_blanks(0);
        trimmed = output_length != before;
    }
    if (plain && texinfo_mode == 0 && c == '\n' && !trimmed && !line_end_for_blank &&
        line_ends_in_open_brace())
        append('%');
    line_end_for_blank = false;
    if (line_ends != LineEnds::lf)
        append('\r');
    append('\n');
    flush_output_line();
    if (plain)
        start_indented_line();
}

// out_plain_run for a longer run, or one that reaches flush_length: copied in
// blocks, each full line piece written as it fills.
void out_plain_run_slow(std::string_view run)
{
    while (!run.empty()) {
        std::size_t room = static_cast<std::size_t>(flush_length - output_length);
        std::size_t n = run.size() < room ? run.size() : room;
        std::memcpy(output_line + output_length, run.data(), n);
        output_length += static_cast<int>(n);
        output_line[output_length] = '\0';
        run.remove_prefix(n);
        if (output_length >= flush_length)
            flush_line_piece();
    }
}

// Ends the current line.
void out_newline()
{
    out_char('\n');
}

// Ends the current line where the author wrote white space (trimmed before,
// or following in the input): the line end is that space, so no '%' hides it.
void out_newline_for_blank()
{
    line_end_for_blank = true;
    out_char('\n');
    line_end_for_blank = false;
}

// n blanks; nothing for n <= 0.
void out_spaces(int n)
{
    // Blanks that all stay below the width end no line: they are set at once.
    if (n > 0 && output_length + n <= line_width && output_length + n < flush_length) {
        std::memset(output_line + output_length, ' ', static_cast<std::size_t>(n));
        output_length += n;
        output_line[output_length] = '\0';
        return;
    }
    for (; n > 0; --n)
        out_char(' ');
}

// Every character of text in turn, NUL bytes included.
void out_string(std::string_view text)
{
    for (char c : text)
        out_char(static_cast<unsigned char>(c));
}

// Hands the buffered characters to standard output and empties the buffer.
// NUL bytes are written like any other byte.
void flush_output_line()
{
    if (output_length <= 0)
        return;
    if (!output_failed) {
        output_line[output_length] = '\0';
        finish_line_head(output_length);
        if (!first_line_written) {
            first_line_written = true;
            if (!hand_over_block() || std::fflush(stdout) != 0)
                report_output_failure();
        }
        return;
    }
    output_length = 0;
    output_line[0] = '\0';
}

// Hands every finished line to stdio, before stdio is flushed; the line
// being built stays. After a failure, what is left is not written.
void hand_finished_output_to_stdio()
{
    if (output_failed) {
        std::memmove(output_block, output_line, static_cast<std::size_t>(output_length) + 1);
        output_line = output_block;
        return;
    }
    if (!hand_over_block())
        output_failed = true;
}

// Starts the next line at the indentation column.
void start_indented_line()
{
    // Mostly the line was just written and is empty: nothing to trim.
    if (output_length > 0)
        trim_trailing_blanks(0);
    out_spaces(indent_column());
}

// Writes out what stdio still holds; a failure is reported like any failed write.
void finish_output()
{
    if (output_failed)
        return;
    if (!hand_over_block() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        report_output_failure();
}

// An empty line, nothing being copied, and standard output not known to have
// failed: the first line written is flushed at once again. The stream's own
// error mark goes too, or a failed write of an earlier run would fail this one.
void reset_output_line()
{
    std::clearerr(stdout);
    output_line = output_block;
    output_length = 0;
    output_line[0] = '\0';
    in_comment = 0;
    no_wrap = 0;
    output_failed = false;
    line_end_for_blank = false;
    first_line_written = false;
}
