// Style lines and style files: how the program learns its vocabulary, and the
// start-up routine that loads the built-in lines.
//
// A style line reads "category : word word ...", with '%' starting a comment.
// Each command word of a well-formed line becomes one style entry. Lines are
// parsed in place: words are cut out of the text they stand in.
#include "style/style.h"
#include "style/style_line.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "format/format.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// One read of a style file: 2049 characters, the line feed included, and the NUL.
constexpr int style_line_buffer_size = 2050;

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
// is reported (naming the style file and line) and adds nothing. The text is
// cut in place: the comment and trailing white space go, and each word is
// ended where the character after it stood.
void parse_style_line(const char* file_name, int line, char* text)
{
    auto add_word = [text](std::string_view category, std::string_view word) {
        text[category.data() + category.size() - text] = '\0';
        text[word.data() + word.size() - text] = '\0';
        add_style_entry(category.data(), word.data());
    };
    style::LineRead read = style::read_style_line(text, add_word);
    if (read.form == style::LineForm::skipped)
        return;
    text[read.length] = '\0';
    if (read.form == style::LineForm::no_separator) {
        // Nothing was cut out of the line: it shows as it stands.
        char message[420];
        std::snprintf(message, sizeof message, "expected style : name name ... in %.80s:%d:%.255s",
                      file_name, line, text);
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
    // The stream reads through a buffer of this call rather than one it
    // would allocate: a run that reads style files allocates no more for it.
    char stream_buffer[8192];
    std::setvbuf(file, stream_buffer, _IOFBF, sizeof stream_buffer);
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

    add_builtin_style_entries();
}
