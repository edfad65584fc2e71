// A control word at the end of an input line, before an argument on the next
// line: `\expandafter\let` and `\csname foo\endcsname` on two lines. Joined
// with a blank, the next reading would take `\let \csname` as one token and
// lay it out as such; kept on two lines, both readings agree.
#include "format/command_line_end.h"

#include "driver/settings.h"
#include "format/format.h"
#include "format/line_tail.h"
#include "scanner/scanner.h"

#include <string_view>

// The scanner knows which token came last and what follows; the output line
// must still end in the word (blanks aside), or a handler has already moved
// on and the line end is not the word's.
bool line_end_stays_after_command()
{
    const std::string_view word = control_word_before_line_end();
    if (word.empty())
        return false;
    int end = output_length;
    while (end > 0 && (output_line[end - 1] == ' ' || output_line[end - 1] == '\t'))
        --end;
    const int start = end - static_cast<int>(word.size());
    if (start < 0 || std::string_view(output_line + start, word.size()) != word || escaped_in_output_line(start))
        return false;
    return joins_into_longer_token(word);
}
