// Style lines and style files: how the program learns its vocabulary, and the
// start-up routine that loads the built-in lines.
//
// A style line reads "category : word word ...", with '%' starting a comment.
// Each command word of a well-formed line becomes one style entry. Lines are
// parsed in place: words are cut out of the text they stand in.
#include "style/style.h"
#include "style/keys.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "format/format.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

using style::is_white_space;

namespace {

// One read of a style file, and the working copy of a built-in line: 2049
// characters, the line feed included, and the NUL.
constexpr int style_line_buffer_size = 2050;

// The file name diagnostics give for the built-in lines.
constexpr const char* builtin_file_name = "internal-table";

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
constexpr CharacterSet category_name_set =
    make_set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-");

// A command word and its argument pattern, and the separator. Digits, '-', '.'
// and '&' are deliberately absent: they end a word.
constexpr CharacterSet command_word_set =
    make_set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\\@:*()[]{}");

// Cuts the next word out of the text at *cursor: white space is skipped, the
// longest run of set members is the word, and the character after it is
// reported in *ender, overwritten with the NUL that ends the word, and
// consumed. Returns nullptr when the word would be empty. Once the end of the
// text has been reached, *cursor is nullptr and no further word follows.
char* next_style_word(char** cursor, const CharacterSet& set, int* ender)
{
    char* p = *cursor;
    *ender = '\0';
    if (p == nullptr)
        return nullptr;
    while (is_white_space(static_cast<unsigned char>(*p)))
        ++p;
    char* word = p;
    while (*p != '\0' && set[static_cast<unsigned char>(*p)])
        ++p;
    *ender = static_cast<unsigned char>(*p);
    if (*p == '\0') {
        *cursor = nullptr;
    } else {
        *p = '\0';
        *cursor = p + 1;
    }
    return p == word ? nullptr : word;
}

// A style file named by the user that is a directory cannot be read as one.
std::FILE* open_style_file(const char* file_name)
{
    std::error_code error;
    if (std::filesystem::is_directory(file_name, error))
        return nullptr;
    return std::fopen(file_name, "r");
}

} // namespace

// Parses one style line and adds its entries; a line without its ':' separator
// is reported (naming the style file and line) and adds nothing.
void parse_style_line(const char* file_name, int line, char* text)
{
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == '%') {
            *p = '\0';
            break;
        }
    }
    // Trailing white space goes, but never the first character: a line of one
    // character (or none) is skipped without a word.
    std::size_t length = std::string_view(text).size();
    while (length > 1 && is_white_space(static_cast<unsigned char>(text[length - 1])))
        text[--length] = '\0';
    if (length <= 1)
        return;

    // Only what a diagnostic can show is kept of the line before it is cut up.
    char shown[256];
    std::snprintf(shown, sizeof shown, "%.255s", text);

    const char* category = nullptr;
    std::string_view separator;
    bool separator_seen = false;
    char* cursor = text;
    int ender = 0;
    for (char* word = next_style_word(&cursor, category_name_set, &ender); word != nullptr;
         word = next_style_word(&cursor, command_word_set, &ender)) {
        if (category == nullptr) {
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
            add_style_entry(category, word);
        }
    }
    if (separator != ":") {
        char message[420];
        std::snprintf(message, sizeof message, "expected style : name name ... in %.80s:%d:%.255s",
                      file_name, line, shown);
        error_message(message);
    }
}

// Reads one style file line by line. A line longer than one read is parsed in
// pieces, each counted as a line. A file that cannot be opened is reported
// only when the user named it.
void read_style_file(const char* file_name, int report_missing)
{
    std::FILE* file = open_style_file(file_name);
    if (file == nullptr) {
        if (report_missing) {
            char message[300];
            std::snprintf(message, sizeof message, "unable to open style file %.255s", file_name);
            error_message(message);
        }
        return;
    }
    char buffer[style_line_buffer_size];
    int line = 0;
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        parse_style_line(file_name, ++line, buffer);
    std::fclose(file);
}

// The program's first settings, then the built-in vocabulary.
void load_builtin_styles()
{
    // Standard input and output need no binary mode here: the library makes no
    // line-end translation on this platform. The scanner folds CR LF itself and
    // the output line writes CR LF itself.
    banner_enabled = 1;
    error_count = 0;
    argument_index = 0;
    after_token_hook = idle_hook;
    for (char c : std::string_view(" [<{("))
        break_characters[static_cast<unsigned char>(c)] = true;

    // The parser cuts words out of its line, so each line is parsed in a copy.
    char work[style_line_buffer_size];
    for (int index = 0; builtin_style_lines[index] != nullptr; ++index) {
        std::snprintf(work, sizeof work, "%s", builtin_style_lines[index]);
        parse_style_line(builtin_file_name, index, work);
    }
}
