// A tokenize-only driver shared by two scanners built from scanner/rules.l:
// quillfold's engine and the reference that flex generates. Each rule's
// action calls on_token; the log it writes is what the two must agree on.
#pragma once

#include <cstdio>

// Provided by each scanner's adapter.
int scanner_input();                // the next raw character; end of input is 0 or -1
void scanner_unput(int c);
void scanner_yyless(int n);
void scanner_restart(FILE* stream);
bool scanner_at_line_start();

// Provided by token_log.cpp.
void on_token(int rule);            // the action of every rule
int wrap_to_next_file();            // yywrap: 0 after opening the next file, else 1
int tokenize_main(int argc, char** argv);

extern FILE* yyin;
extern char* yytext;
extern int yyleng;
int yylex();
