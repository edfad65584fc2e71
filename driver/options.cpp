// Command-line options: the run settings they change, the option table, and
// the texts that options print (usage, version, author credit, licence box,
// and the help of --help).
//
// An option is handled when the argument walk reaches it, so each one changes
// the settings for the input files that follow it and never for earlier ones.
// --help and --version are the exception: they act at once, before anything
// is read, wherever they stand.
#include "driver/build_info.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "scanner/scanner.h"
#include "style/style.h"

#include <climits>
#include <cstdio>
#include <string_view>

int line_width = 72;
int indent_step = 4;
int texinfo_mode = 0;
int display_for_inline = 0;
int copy_tabular_verbatim = 0;
const char* emacs_mode_name = "TeX";
const char* inline_math_open = nullptr;
const char* inline_math_close = nullptr;
const char* display_math_open = nullptr;
const char* display_math_close = nullptr;
int usage_pending = 1;
LineEnds line_ends = LineEnds::crlf;

namespace {

constexpr const char* program_name = "quillfold";
constexpr const char* program_version = "0.00";

// Limits of the numeric options; a value outside them counts as the nearer limit.
constexpr int min_line_width = 16;
constexpr int max_line_width = 256;
constexpr int min_indent_step = 0;
constexpr int max_indent_step = 16;

// The usage summary after argument 0. Kept as one text so that it is
// written, and read by whoever maintains it, exactly as users see it.
constexpr const char usage_text[] =
    " [-?] [-@] [-a] [-c] [-d] [-e mode] [-f filename] [-h]\n"
    "\t\t[-i nnn] [-m nnn] [-s filename] [-t] [-v] [-w width]\n"
    "\t\t[file(s)]\n"
    "where the options are:\n"
    "\t[-?]          display usage summary\n"
    "\t[-@]          set TeXinfo mode\n"
    "\t[-a]          show author credit\n"
    "\t[-d]          output inline math like display math\n"
    "\t[-e mode]     set Emacs editor mode name\n"
    "\t[-c]          show copyright information\n"
    "\t[-f filename] set output filename in comment banner\n"
    "\t[-h]          display usage summary\n"
    "\t[-i nnn]      set indentation to nnn spaces per level\n"
    "\t[-l filename] set error log filename\n"
    "\t[-m nnn]      set math conversions\n"
    "\t              nnn = sum of:\n"
    "\t               1\tinline math  -> $...$\n"
    "\t               2\tinline math  -> \\(...\\)\n"
    "\t               4\tinline math  -> \\begin{math}...\\end{math}\n"
    "\t               8\tdisplay math -> $$...$$\n"
    "\t              16\tdisplay math -> \\[...\\]\n"
    "\t              32\tdisplay math -> \\begin{displaymath}...\\end{displaymath}\n"
    "\t[-n]          no comment banner\n"
    "\t[-s filename] set style filename\n"
    "\t[-t]          copy tabular environments verbatim\n"
    "\t[-v]          show version number\n"
    "\t[-w nnn]      set output line width to nnn\n";

// What --help prints after "Usage: " and argument 0: every option on one line.
// Unlike the usage summary it is asked for on purpose, so it goes to standard
// output, where a pager or grep can take it.
constexpr const char help_text[] =
    " [options] [file ...]\n"
    "Formats TeX, LaTeX or Texinfo source: the named files, read one after the\n"
    "other as one document (standard input when none is named), are written to\n"
    "standard output with CR LF line ends. Options and files mix in any order;\n"
    "an option acts from where it stands on.\n"
    "\n"
    "  -?            print the usage summary to the diagnostic stream\n"
    "  -@            Texinfo mode\n"
    "  -a            print the author credit to the diagnostic stream\n"
    "  -c            print the licence to the diagnostic stream\n"
    "  -d            lay out inline math like display math\n"
    "  -e mode       Emacs mode name in the banner (default TeX)\n"
    "  -f filename   file name shown in the banner and in diagnostics\n"
    "  -h            print the usage summary to the diagnostic stream\n"
    "  -i nnn        indent by nnn blanks per level, 0 to 16 (default 4)\n"
    "  -l filename   write later diagnostics and texts to filename\n"
    "  -m nnn        convert math delimiters; -h lists the bits that make up nnn\n"
    "  -n            write no comment banner\n"
    "  -q            read no default style file, wherever it stands\n"
    "  -s filename   read one more style file\n"
    "  -t            copy tabular environments unchanged\n"
    "  -v            print the version to the diagnostic stream\n"
    "  -w nnn        fill lines up to nnn columns, 16 to 256 (default 72)\n"
    "  --verify      check that TeX reads the output alike and that it is stable\n"
    "  --line-ends=crlf|lf|keep\n"
    "                the line end written; keep is the input's own (that of its\n"
    "                first line). Standard output: crlf; --check and --write: keep\n"
    "  --check       change nothing: name each file that formatting would change\n"
    "  --diff        like --check, but show each change as a unified diff\n"
    "  --write       format each file in place\n"
    "  --help        print this help to standard output and end\n"
    "  --version     print the version to standard output and end\n"
    "\n"
    "A slash may stand for the dash, and capitals select the same option.\n"
    "--help and --version act at once wherever they stand: nothing is formatted.\n"
    "\n"
    "With --check, --diff or --write each file is formatted on its own, with the\n"
    "options before it and no banner; a folder stands for the .tex, .ltx, .texi,\n"
    ".texinfo and .txi files under it (hidden folders and symbolic links left\n"
    "out), and a .texi, .texinfo or .txi file is Texinfo. A file is replaced all\n"
    "or nothing, and only when TeX reads the new text as it read the old. Exit\n"
    "status: 0 when every file is formatted (or was written), 1 when --check\n"
    "finds a file that would change, 2 when a file could not be read, formatted\n"
    "or written.\n";

// The author credit: "Author:" and nine tab-led lines in a fixed order
// (name, three affiliation lines, city, country, telephone, fax, e-mail).
constexpr const char author_text[] =
    "Author:\n"
    "\tThe quillfold developers\n"
    "\tThe quillfold project\n"
    "\tFree software for TeX, LaTeX and Texinfo users\n"
    "\tDeveloped in the open\n"
    "\tNo postal address\n"
    "\tWorldwide\n"
    "\tTel: none\n"
    "\tFAX: none\n"
    "\tEmail: <quillfold@example.org>\n";

// The licence box: a row of 41 asterisks, the licence, and the row again.
constexpr const char licence_text[] =
    "\t*****************************************\n"
    "\t* quillfold: free software, MIT licence *\n"
    "\t*****************************************\n";

// One bit of the -m value: the delimiter strings it selects for its kind.
struct MathConversion {
    int bit;
    bool display;       // display math; otherwise inline math
    const char* open;
    const char* close;
};

// Tested in this order, so within each kind the highest set bit wins.
constexpr MathConversion math_conversions[] = {
    {1, false, "$", "$"},
    {2, false, "\\(", "\\)"},
    {4, false, "\\begin{math}", "\\end{math}"},
    {8, true, "$$", "$$"},
    {16, true, "\\[", "\\]"},
    {32, true, "\\begin{displaymath}", "\\end{displaymath}"},
};

// The value of the option at argument_index: the next argument, consumed
// whatever it begins with. nullptr when the command line has run out.
const char* take_option_value()
{
    if (argument_index < argument_count - 1)
        return argument_vector[++argument_index];
    return nullptr;
}

// Decimal digits only; option values are read byte by byte, whatever the locale.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A numeric value must begin with a digit; "-5" and "x" are refused.
bool is_number(const char* value)
{
    return value != nullptr && is_digit(value[0]);
}

// The decimal number at the start of text, so "72mm" gives 72. A long run of
// digits saturates at INT_MAX instead of overflowing; every caller clamps.
int leading_number(const char* text)
{
    long long value = 0;
    for (const char* p = text; is_digit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// The bits of the decimal number at the start of text that -m looks at. Only
// the six lowest bits choose anything, and they are the remainder modulo 64,
// which stays exact however many digits the number has.
int leading_number_low_bits(const char* text)
{
    int value = 0;
    for (const char* p = text; is_digit(*p); ++p)
        value = (value * 10 + (*p - '0')) % 64;
    return value;
}

// The value, or the nearer limit when it lies outside them.
int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// An option value that is missing or unusable: counted, then the usage summary.
void missing_value(const char* message)
{
    error_message(message);
    usage();
}

// Texinfo manuals have no math delimiters to convert and no indentation, so
// once -@ is seen these settings are put back after every option.
void texinfo_reset()
{
    display_for_inline = 0;
    emacs_mode_name = "texinfo";
    indent_step = 0;
    inline_math_open = nullptr;
    inline_math_close = nullptr;
    display_math_open = nullptr;
    display_math_close = nullptr;
}

// -@
void set_texinfo_mode()
{
    texinfo_mode = 1;
}

// -d
void set_display_for_inline()
{
    display_for_inline = 1;
}

// -e: the mode name is taken as given. Without a value it is empty, so the
// banner's mode line reads "-*--*-".
void set_emacs_mode_name()
{
    const char* value = take_option_value();
    emacs_mode_name = value != nullptr ? value : "";
}

// -f: the name the banner and the diagnostics show until a file is opened.
void set_banner_file_name()
{
    const char* value = take_option_value();
    banner_file_name = value != nullptr ? value : "";
}

// -i
void set_indent_step()
{
    const char* value = take_option_value();
    if (!is_number(value)) {
        missing_value("-i option missing indentation value");
        return;
    }
    indent_step = clamp(leading_number(value), min_indent_step, max_indent_step);
}

// -l: everything later written to the diagnostic stream goes to the file.
void set_log_file()
{
    const char* value = take_option_value();
    if (value == nullptr) {
        missing_value("-l option missing log filename");
        return;
    }
    reopen_diagnostics(value);
}

// -m: each set bit chooses the strings of its kind; a kind without a set bit
// keeps what it had, so a second -m changes only the kinds it names.
void set_math_conversions()
{
    const char* value = take_option_value();
    if (!is_number(value)) {
        missing_value("-m option missing math conversions value");
        return;
    }
    int bits = leading_number_low_bits(value);
    for (const MathConversion& conversion : math_conversions) {
        if ((bits & conversion.bit) == 0)
            continue;
        if (conversion.display) {
            display_math_open = conversion.open;
            display_math_close = conversion.close;
        } else {
            inline_math_open = conversion.open;
            inline_math_close = conversion.close;
        }
    }
}

// -n
void clear_banner_enabled()
{
    banner_enabled = 0;
}

// -q: the start-up search for the default style files has already seen it.
void ignore_option()
{
}

// -s: one more style file; its lines win over everything read before.
void read_extra_style_file()
{
    const char* value = take_option_value();
    if (value == nullptr) {
        missing_value("-s option missing style filename");
        return;
    }
    read_style_file(value, 1);
    make_hash_table();
}

// -t
void set_copy_tabular_verbatim()
{
    copy_tabular_verbatim = 1;
}

// -w
void set_line_width()
{
    const char* value = take_option_value();
    if (!is_number(value)) {
        missing_value("-w option missing width value");
        return;
    }
    line_width = clamp(leading_number(value), min_line_width, max_line_width);
}

// One option character and the routine that carries it out. Letters are
// listed in lower case; the upper-case letter selects the same option.
struct OptionEntry {
    char name;
    void (*action)();
    bool takes_value;   // the next argument is its value, whatever it looks like
};

constexpr OptionEntry option_table[] = {
    {'?', usage, false},
    {'@', set_texinfo_mode, false},
    {'a', show_author, false},
    {'c', show_licence, false},
    {'d', set_display_for_inline, false},
    {'e', set_emacs_mode_name, true},
    {'f', set_banner_file_name, true},
    {'h', usage, false},
    {'i', set_indent_step, true},
    {'l', set_log_file, true},
    {'m', set_math_conversions, true},
    {'n', clear_banner_enabled, false},
    {'q', ignore_option, false},
    {'s', read_extra_style_file, true},
    {'t', set_copy_tabular_verbatim, false},
    {'v', show_version, false},
    {'w', set_line_width, true},
};

// --verify: after the run, compare what TeX reads from the input and the output.
void set_verify_reading()
{
    verify_reading = 1;
    input_recorder = record_input;
}

// The line ends the option names, by the word after its '='.
struct LineEndsWord {
    std::string_view word;
    LineEnds choice;
};
constexpr LineEndsWord line_ends_words[] = {
    {"crlf", LineEnds::crlf},
    {"lf", LineEnds::lf},
    {"keep", LineEnds::keep},
};

// --line-ends=WORD; any other word is an unrecognized option.
void set_line_ends()
{
    const char* argument = argument_vector[argument_index];
    std::string_view word{argument};
    word.remove_prefix(word.find('=') + 1);
    for (const LineEndsWord& entry : line_ends_words) {
        if (entry.word == word) {
            line_ends = entry.choice;
            return;
        }
    }
    unrecognized_option(argument);
}

// Argument 0 as invoked, for the first line of the usage summary and of the help.
const char* invoked_name()
{
    if (argument_count > 0 && argument_vector != nullptr && argument_vector[0] != nullptr)
        return argument_vector[0];
    return program_name;
}

// Ends the run after a text that was asked for on standard output: status 0,
// or 1 with the usual message when the text could not be written.
[[noreturn]] void end_after_requested_text()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error_message("output failure: perhaps disk full?");
        end_process(1);
    }
    end_process(0);
}

// Writes the version and the facts of the build.
void write_version(FILE* stream)
{
    std::fprintf(stream, "TeX prettyprinter %s version %s\n", program_name, program_version);
    std::fprintf(stream, "Compiled on %s %s by %s@%s\n", build_date, build_time, build_user, build_host);
}

// --help
[[noreturn]] void print_help()
{
    std::printf("Usage: %s%s", invoked_name(), help_text);
    end_after_requested_text();
}

// --version
[[noreturn]] void print_version()
{
    write_version(stdout);
    end_after_requested_text();
}

// Long options stand beside the one-character ones, written exactly as listed.
// A name that ends in '=' takes its value after the '=' in the same argument.
struct LongOptionEntry {
    std::string_view name;
    void (*action)();
    bool at_once;       // acts before the walk, wherever it stands (see run_immediate_options)
};

constexpr LongOptionEntry long_option_table[] = {
    {"--verify", set_verify_reading, false},
    {"--line-ends=", set_line_ends, false},
    {"--help", print_help, true},
    {"--version", print_version, true},
};

// The table entry of a long option, or nullptr.
const LongOptionEntry* find_long_option(std::string_view argument)
{
    for (const LongOptionEntry& entry : long_option_table) {
        const bool with_value = entry.name.ends_with('=');
        if (with_value ? argument.starts_with(entry.name) : entry.name == argument)
            return &entry;
    }
    return nullptr;
}

// Folds an ASCII capital to its small letter; every other byte stays as it is.
char to_lower_ascii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The table entry of a two-character option ("-w", "/W"), or nullptr.
const OptionEntry* find_option(const char* argument)
{
    if (argument[0] == '\0' || argument[1] == '\0' || argument[2] != '\0')
        return nullptr;
    char name = to_lower_ascii(argument[1]);
    for (const OptionEntry& entry : option_table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace

// Whether the walk takes the argument after this option as its value.
bool option_takes_value(const char* argument)
{
    const OptionEntry* option = find_option(argument);
    return option != nullptr && option->takes_value;
}

// Carries out an option that acts at once and does not return; any other
// argument is left alone.
void run_immediate_option(const char* argument)
{
    const LongOptionEntry* long_option = find_long_option(argument);
    if (long_option != nullptr && long_option->at_once)
        long_option->action();
}

// Every setting that options change, at its value before the first option.
void reset_settings()
{
    line_width = 72;
    indent_step = 4;
    texinfo_mode = 0;
    display_for_inline = 0;
    copy_tabular_verbatim = 0;
    emacs_mode_name = "TeX";
    inline_math_open = nullptr;
    inline_math_close = nullptr;
    display_math_open = nullptr;
    display_math_close = nullptr;
    usage_pending = 1;
    line_ends = LineEnds::crlf;
}

// Carries out the option at argument_index; an option with a value consumes
// the next argument as well.
void parse_option()
{
    const char* argument = argument_vector[argument_index];
    if (const OptionEntry* option = find_option(argument))
        option->action();
    else if (const LongOptionEntry* long_option = find_long_option(argument))
        long_option->action();
    else
        unrecognized_option(argument);
    if (texinfo_mode)
        texinfo_reset();
}

// Prints the usage summary, at most once per run however many options ask.
void usage()
{
    if (!usage_pending)
        return;
    usage_pending = 0;
    std::fprintf(stderr, "%s%s", invoked_name(), usage_text);
}

// Prints the program's name and version and the facts of its build.
void show_version()
{
    write_version(stderr);
}

// Prints the author credit.
void show_author()
{
    std::fputs(author_text, stderr);
}

// Prints the licence box.
void show_licence()
{
    std::fputs(licence_text, stderr);
}

// Reports an argument that is no option (cut to 40 characters), then the usage summary.
void unrecognized_option(const char* argument)
{
    char text[80];
    std::snprintf(text, sizeof text, "unrecognized option [%.40s] ignored", argument);
    error_message(text);
    usage();
}
