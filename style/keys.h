// Character classes of style words, and how a word becomes a key of the
// command table. Used by the style subsystem and its tests.
#pragma once

#include <string_view>

namespace style {

// Letters only: bytes 128 to 255 are no letters, whatever the locale says.
constexpr bool is_letter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_white_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The letters and '@' that make up a command name after its '\' or '@'.
constexpr bool is_name_char(int c)
{
    return is_letter(c) || c == '@';
}

// The key a style word is filed under: '\' or '@' with the name after it
// ("\section*[]{}" gives "\section", "@*" gives "@"), or the name a bare
// environment word starts with ("eqnarray*" gives "eqnarray", "*x" gives "").
constexpr std::string_view command_key(std::string_view word)
{
    std::size_t end = 0;
    if (!word.empty() && (word[0] == '\\' || word[0] == '@'))
        end = 1;
    while (end < word.size() && is_name_char(static_cast<unsigned char>(word[end])))
        ++end;
    return word.substr(0, end);
}

} // namespace style
