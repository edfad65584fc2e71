// Provisional token emission, until the formatting core lands.
#include "format/format.h"
#include "driver/settings.h"

bool break_characters[256];
TokenHook after_token_hook = idle_hook;

void idle_hook(std::string_view) {}
void out_token(std::string_view text) { out_string(text); }
void out_token_line(std::string_view text) { out_string(text); }
void do_default() { out_token(token_text()); }
void squeeze_yytext() {}
void do_blanks() { do_default(); }
void do_ampersand() { do_default(); }
void paragraph_end() { do_default(); }
void do_comment() { do_default(); }
void copy_rest_verbatim() { do_default(); }
void do_cite() { do_default(); }
void do_footnote() { do_default(); }
void do_newline_before() { do_default(); }
void do_newline_after() { do_default(); }
