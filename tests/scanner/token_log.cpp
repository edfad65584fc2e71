// The tokenize-only driver:
//
//   tokenizer [-e] [-x] FILE...
//
// prints one line "rule length at_line_start" per token. The files form one
// stream (the next is opened when one ends), or with -e each is scanned on
// its own. With -x the actions also read raw characters and push them back
// the way the formatter's routines do, and cut long tokens short, so that
// input, unput and yyless are compared too.
#include "token_log.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<const char*> files;
std::size_t next_file = 0;
bool exercise = false;
std::string log_text;

void log_line(const std::string& line)
{
    log_text += line;
    log_text += '\n';
    // Written as it grows, so that a scanner's fatal exit leaves the log so far.
    if (log_text.size() > 1 << 16) {
        std::fwrite(log_text.data(), 1, log_text.size(), stdout);
        log_text.clear();
    }
}

void flush_log()
{
    std::fwrite(log_text.data(), 1, log_text.size(), stdout);
    log_text.clear();
    std::fflush(stdout);
}

// A character as the log shows it; the end of input is -1 whatever the scanner returned.
std::string shown(int c)
{
    return std::to_string(c <= 0 ? -1 : c);
}

// Like the line-end look-ahead of the formatter: blanks and tabs are read;
// a line end is kept (so the next token starts a line), anything else goes back.
void look_past_blanks()
{
    int count = 0;
    int c;
    while ((c = scanner_input()) == ' ' || c == '\t')
        ++count;
    if (c > 0 && c != '\n')
        scanner_unput(c);
    log_line("  look " + std::to_string(count) + " " + shown(c));
}

// Reads two characters and pushes them back in the opposite order, so the
// text that follows differs from the input but equally in both scanners.
void swap_next_two()
{
    int a = scanner_input();
    int b = a > 0 ? scanner_input() : 0;
    if (a > 0)
        scanner_unput(a);
    if (b > 0)
        scanner_unput(b);
    log_line("  swap " + shown(a) + " " + shown(b));
}

} // namespace

void on_token(int rule)
{
    // yytext is always ended by a NUL, also when the token holds NUL bytes.
    const char* ended = yytext[yyleng] == '\0' ? "" : " unterminated";
    log_line(std::to_string(rule) + " " + std::to_string(yyleng) + " " +
             (scanner_at_line_start() ? "1" : "0") + ended);
    if (!exercise)
        return;
    if (rule == 109)
        look_past_blanks();
    else if (rule == 103 && yyleng % 3 == 0)
        swap_next_two();
    else if (rule == 107 && yyleng > 3) {
        // Long runs are halved, so that cutting them does not make the run quadratic.
        int keep = yyleng > 300 ? yyleng / 2 : 3;
        scanner_yyless(keep);
        log_line("  less " + std::to_string(keep));
    }
}

int wrap_to_next_file()
{
    if (next_file >= files.size())
        return 1;
    FILE* stream = std::fopen(files[next_file], "rb");
    if (stream == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", files[next_file]);
        std::exit(3);
    }
    ++next_file;
    std::fclose(yyin);
    yyin = stream;
    log_line("== next file");
    return 0;
}

int tokenize_main(int argc, char** argv)
{
    bool each = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-e") == 0)
            each = true;
        else if (std::strcmp(argv[i], "-x") == 0)
            exercise = true;
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: tokenizer [-e] [-x] FILE...\n");
        return 2;
    }
    if (each) {
        std::vector<const char*> all = files;
        for (const char* name : all) {
            files.clear();
            next_file = 0;
            FILE* stream = std::fopen(name, "rb");
            if (stream == nullptr)
                return 3;
            yyin = stream;
            scanner_restart(stream);
            while (yylex() != 0) {
            }
            std::fclose(stream);
            yyin = nullptr;
            log_line("== end");
        }
    } else {
        yyin = std::fopen(files[0], "rb");
        if (yyin == nullptr)
            return 3;
        next_file = 1;
        scanner_restart(yyin);
        while (yylex() != 0) {
        }
        log_line("== end");
    }
    flush_log();
    return 0;
}
