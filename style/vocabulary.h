// The pieces the command table is made of, shared by the table built while the
// program is compiled (the built-in vocabulary, style/builtin_styles.cpp) and
// the one built at run time over the style files' entries
// (style/command_table.cpp): which category a word goes to, and the key index.
#pragma once

#include "style/keys.h"
#include "style/style.h"

#include <cstdint>
#include <string_view>

namespace style {

// The category names in the search order of find_category; category_table
// (style/categories.cpp) holds them with their handlers in this order.
inline constexpr std::string_view category_names[category_count] = {
    "chapter",       "chapter-line",   "cite",       "command-argument", "command-line",
    "default",       "comment",        "displaymath", "environment",     "footnote",
    "index",         "list",           "list-item",  "math",             "newline-after",
    "newline-before", "standalone",    "tabular",    "verb",             "verbatim",
    "short-verb",
};

// Where a word of a style line goes: a row of category_table (0 to
// category_count - 1), or one of the two kinds that the style "default" makes,
// which differ from the default row: a command returns to plain text, a bare
// name to a plain environment.
constexpr int default_command_kind = category_count;
constexpr int default_environment_kind = category_count + 1;
constexpr int unknown_category = -1;

// The kind of a word under a category name; unknown_category when no category
// has that name (compared exactly, case included).
constexpr int category_kind(std::string_view category, std::string_view word)
{
    if (category == "default")
        return (!word.empty() && (word[0] == '\\' || word[0] == '@')) ? default_command_kind
                                                                       : default_environment_kind;
    for (int row = 0; row < category_count; ++row) {
        if (category == category_names[row])
            return row;
    }
    return unknown_category;
}

// A full-width hash of a key (FNV-1a), which places it in a key index.
constexpr std::uint32_t fingerprint(std::string_view key)
{
    std::uint32_t h = 2166136261u;
    for (char c : key)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// One place of a key index: a key's fingerprint and the index of the entry
// filed under it in style_entries, or -1 for an empty place. The key itself
// is the entry's, cut from its command word. An index is a power-of-two
// array at most half full, so that probe runs stay short and a lookup
// allocates nothing.
struct KeyPlace {
    std::uint32_t fingerprint = 0;
    std::int32_t entry = -1;
};

// The places an index needs for the given number of keys.
constexpr std::uint32_t index_places(int keys)
{
    std::uint32_t places = 16;
    while (places < 2u * static_cast<std::uint32_t>(keys))
        places *= 2;
    return places;
}

// The entry filed under the key in an index of mask + 1 places, or -1.
// key_of(entry) gives the key of an entry.
template <class KeyOf>
constexpr int find_key(const KeyPlace* places, std::uint32_t mask, std::string_view key,
                       std::uint32_t print, KeyOf&& key_of)
{
    for (std::uint32_t place = print & mask;; place = (place + 1) & mask) {
        const KeyPlace& at = places[place];
        if (at.entry < 0)
            return -1;
        if (at.fingerprint == print && key_of(at.entry) == key)
            return at.entry;
    }
}

// One word of the built-in vocabulary: where it stands in the words' text,
// and its kind.
struct BuiltinWord {
    std::uint16_t offset;
    std::uint8_t kind;
};

// The built-in lines as they read, made while the program is compiled: the
// entries they give, in order, and the index of their keys, in which each key
// refers to the last entry filed under it.
struct BuiltinVocabulary {
    const char* words;             // every word, each ended by a NUL
    const BuiltinWord* entries;
    int entry_count;
    const KeyPlace* index;
    std::uint32_t index_mask;
    int key_count;
};

} // namespace style

// style/builtin_styles.cpp
extern const style::BuiltinVocabulary builtin_vocabulary;
