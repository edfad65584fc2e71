// Provisional reader until the table-driven engine lands: copies the input
// through out_char a character at a time, counting lines.
#include "scanner/scanner.h"
#include "driver/driver.h"
#include "driver/settings.h"
#include "format/format.h"

#include <cstdio>

char* yytext = nullptr;
int yyleng = 0;
FILE* yyin = nullptr;
FILE* yyout = nullptr;

namespace {
int pushed[16];
int pushed_count = 0;
}

int input()
{
    if (pushed_count > 0)
        return pushed[--pushed_count];
    if (yyin == nullptr)
        yyin = stdin;
    for (;;) {
        int c = std::getc(yyin);
        if (c != EOF)
            return c;
        if (yywrap() != 0)
            return end_of_input;
    }
}

void unput(int c)
{
    if (pushed_count < 16)
        pushed[pushed_count++] = c;
}

void yyless(int) {}

int get_char()
{
    int c = input();
    if (c == '\r') {
        int d = input();
        if (d == '\n')
            c = '\n';
        else
            unget_char(d);
    }
    if (c == '\n')
        ++line_number;
    return c;
}

void unget_char(int c)
{
    if (c == '\n')
        --line_number;
    if (c != end_of_input)
        unput(c);
}

void ECHO() {}

void scanner_fatal(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    end_process(2);
}

int yylex()
{
    for (int c = get_char(); c != end_of_input; c = get_char())
        out_char(c);
    return 0;
}
