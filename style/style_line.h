// How a style line reads: its comment, its category, its ':' separator and its
// command words. One reader for the style files, read at run time, and for the
// built-in lines, read while the program is compiled (style/builtin_styles.cpp).
#pragma once

#include "style/keys.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace style {

// The characters that make up a word, as a table indexed by byte value.
using CharacterSet = std::array<bool, 256>;

constexpr CharacterSet make_set(std::string_view members)
{
    CharacterSet set{};
    for (char c : members)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// A category name: letters and the hyphen ("newline-before").
inline constexpr CharacterSet category_name_set =
    make_set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-");

// A command word and its argument pattern, and the separator. Digits, '-', '.'
// and '&' are deliberately absent: they end a word.
inline constexpr CharacterSet command_word_set =
    make_set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\\@:*()[]{}");

// What a line came to: nothing to read (empty, blank, a comment, or a single
// character), a category with its ':' and words, or no valid separator (which
// the caller reports).
enum class LineForm { skipped, well_formed, no_separator };

struct LineRead {
    LineForm form;
    std::size_t length;   // of the text left after the comment and trailing white space
};

// Reads one style line and passes the category and each command word, in
// order, to add_word(category, word); both are views into the text. Words are
// taken as the parser of the style files always took them: white space is
// skipped, the longest run of set members is the word, and the character
// after it ends the word and is dropped, whatever it is. An empty word ends
// the line. Command words are passed only when the separator is exactly ':',
// so nothing is passed for a line that comes to no_separator.
template <class AddWord>
constexpr LineRead read_style_line(std::string_view text, AddWord&& add_word)
{
    text = text.substr(0, text.find('%'));
    // Trailing white space goes, but never the first character: a line of one
    // character (or none) is skipped without a word.
    std::size_t length = text.size();
    while (length > 1 && is_white_space(static_cast<unsigned char>(text[length - 1])))
        --length;
    text = text.substr(0, length);
    if (length <= 1)
        return {LineForm::skipped, length};

    std::string_view category;
    std::string_view separator;
    bool separator_seen = false;
    const CharacterSet* set = &category_name_set;
    std::size_t position = 0;
    bool text_left = true;
    while (text_left) {
        while (position < length && is_white_space(static_cast<unsigned char>(text[position])))
            ++position;
        std::size_t start = position;
        while (position < length && (*set)[static_cast<unsigned char>(text[position])])
            ++position;
        std::string_view word = text.substr(start, position - start);
        char ender = '\0';
        if (position < length)
            ender = text[position++];
        else
            text_left = false;
        if (word.empty())
            break;
        if (category.empty()) {
            category = word;
            if (ender == ':') {
                separator = ":";
                separator_seen = true;
            }
        } else if (!separator_seen) {
            // ":\foo" is one word, and so not the separator.
            separator = word;
            separator_seen = true;
        } else if (separator == ":") {
            add_word(category, word);
        }
        set = &command_word_set;
    }
    return {separator == ":" ? LineForm::well_formed : LineForm::no_separator, length};
}

} // namespace style
