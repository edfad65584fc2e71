// Reading past white space to see whether an optional argument follows, and
// giving that white space back when none does.
//
// A command that may take an argument (an index entry, a braced argument, an
// argument pattern from a style file) skips the white space after it. When no
// argument turns out to be there, that white space still separated the
// command from the text after it, and a blank line in it was a paragraph
// break: it goes back to the scanner, which handles it like any other.
#include "format/format.h"

#include "scanner/scanner.h"

namespace {

bool is_white(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// The next character that is not white space (or end_of_input); what was skipped is added to skipped.
int skip_white_space(SkippedSpace& skipped)
{
    int c = get_char();
    while (c != end_of_input && is_white(c)) {
        if (c == '\n')
            ++skipped.line_feeds;
        else
            ++skipped.blanks;
        c = get_char();
    }
    return c;
}

// Pushes c back, and before it the white space that stood there: a blank, a
// line end, or a blank line. At the end of input nothing needs separating.
void give_back_white_space(int c, const SkippedSpace& skipped)
{
    if (c == end_of_input)
        return;
    unget_char(c);
    if (skipped.line_feeds >= 2) {
        unget_char('\n');
        unget_char('\n');
    } else if (skipped.line_feeds == 1) {
        unget_char('\n');
    } else if (skipped.blanks > 0) {
        unget_char(' ');
    }
}
