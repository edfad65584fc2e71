// Questions about the end of the output line, asked before a line end is made
// there: would TeX read that line end as a space, or is it already hidden?
#pragma once

#include "driver/settings.h"

// Whether the character at index in output_line is escaped: an odd run of
// backslashes stands right before it. `\{` is a printed brace, `\\{` a group.
inline bool escaped_in_output_line(int index)
{
    int backslashes = 0;
    for (int i = index - 1; i >= 0 && output_line[i] == '\\'; --i)
        ++backslashes;
    return (backslashes & 1) != 0;
}

// Whether the line ends in a control word (an unescaped backslash, then
// letters), after which TeX skips the line end anyway. A name with '@' does
// not count: whether '@' is a letter depends on where the text is read
// (\makeatletter, a package file), and a '%' there is harmless either way.
inline bool output_line_ends_in_control_word()
{
    int i = output_length - 1;
    auto is_word_char = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    while (i >= 0 && is_word_char(output_line[i]))
        --i;
    if (i == output_length - 1 || i < 0)
        return false;
    return output_line[i] == '\\' && !escaped_in_output_line(i);
}
