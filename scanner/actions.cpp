// What each token rule does: the rule-to-action table, indexed by the rule
// numbers of scanner/rules.l, and the few rules that do work of their own.
#include "scanner/scanner.h"
#include "driver/settings.h"
#include "format/format.h"
#include "format/short_verb.h"
#include "style/style.h"

namespace {

// Rules 39 to 53 and 59 to 70: the command keeps its argument on a line of its own.
void token_line()
{
    out_token_line(token_text());
}

// Rule 3, "\\": TeX's line break; in Texinfo a backslash is text (a macro
// body writes `\\` for one backslash).
void tex_line_break()
{
    if (texinfo_mode)
        do_default();
    else
        do_newline_after();
}

// Rule 84, "@@", "@{", "@}": Texinfo's escaped characters. In TeX '@' is a
// character like any other, and the brace after it opens or closes a group.
void at_sign_pair()
{
    if (texinfo_mode != 0 || yytext[1] == '@') {
        do_default();
        return;
    }
    yyless(1);
    do_default();
}

// Rule 83, "@*": Texinfo's forced line break; plain text in TeX.
void texinfo_line_break()
{
    if (texinfo_mode)
        do_newline_after();
    else
        do_default();
}

// Rule 87: a sentence end. The mark is written and followed by two blanks,
// whatever blanks the author put after it. A mark declared a short verb
// delimiter opens a short verb text instead.
void sentence_end()
{
    if (short_verb_count != 0 && take_short_verb())
        return;
    // The mark is a token like any word: it moves to the next line when it
    // does not fit, as it would on the next pass, where it stands alone.
    out_fitted_token(token_text().substr(0, 1));
    out_space();
    out_space();
}

// Rules 91 and 92: a backslash that ends an input line. In TeX it becomes a
// control space and a comment that hides the line end; Texinfo has no such
// comment, so there the backslash just ends its line.
void escaped_line_end()
{
    ++line_number;
    if (texinfo_mode) {
        out_token("\\\n");
        return;
    }
    // The control space is placed as the next pass places the `\ ` token.
    out_fitted_token("\\ ");
    out_token("%\n");
}

// In TeX a Texinfo line token is only the word "@name" and what follows it:
// the rest goes back to the scanner, as it would be read on the next pass,
// once the line's text has been refilled around it.
void texinfo_word_as_text()
{
    int length = 1;
    while (length < yyleng && ((yytext[length] >= 'A' && yytext[length] <= 'Z') ||
                               (yytext[length] >= 'a' && yytext[length] <= 'z')))
        ++length;
    if (length < yyleng)
        yyless(length);
    do_default();
}

// Rules 93 and 94: "@itemize ..." and "@table @code" open a Texinfo list.
void texinfo_list()
{
    if (texinfo_mode) {
        collapse_blanks();
        begin_list();
    } else {
        texinfo_word_as_text();
    }
}

// Rule 95: "@end name" closes a Texinfo block.
void texinfo_end()
{
    if (texinfo_mode) {
        collapse_blanks();
        end_environment();
    } else {
        texinfo_word_as_text();
    }
}

// Rule 96: an @-command is a command in Texinfo and plain text elsewhere.
void texinfo_command()
{
    if (texinfo_mode)
        dispatch_command();
    else
        do_default();
}

// Rule 103: a word of letters and digits, the commonest token.
void word()
{
    out_word(token_text());
    continue_plain_text();
}

// Rules 104 to 107: numbers and runs of text, written as they stand unless
// they hold a short verb delimiter.
void text_run()
{
    if (short_verb_count != 0 && take_short_verb())
        return;
    do_default();
    continue_plain_text();
}

// Rule 109: a line end; the look-ahead for a blank line is paragraph_end's.
void line_end()
{
    ++line_number;
    note_line_end();
    paragraph_end();
}

// Rule 88: a run of blanks and tabs.
void blanks()
{
    note_blanks();
    do_blanks();
}

// Rule 117: a character that no other rule takes ('@', '\', '^' or '_' alone).
void single_char()
{
    out_char(static_cast<unsigned char>(yytext[0]));
}

// A rule's action, then the fast path over the words and blanks after its
// token: text mostly goes on after a brace, a math shift, a command or a line
// end as it does after a word.
template <void (*Action)()>
void then_plain_text()
{
    Action();
    continue_plain_text();
}

} // namespace

// Rule 97: a control word goes to its category's handler. It is noted first:
// a line end right after it may have to stay (see paragraph_end).
void take_control_word()
{
    note_control_word();
    dispatch_command();
}

const RuleAction rule_actions[119] = {
    nullptr,                                                           // no rule 0
    do_default, do_default,                                            // 1-2 \$ \%
    tex_line_break,                                                    // 3 \\ and \\[len]
    do_verb,                                                           // 4 \verb*
    do_verbatim, do_verbatim, do_verbatim, do_verbatim,                // 5-8 verbatim, verbatim*
    begin_tabular, begin_tabular, end_tabular, end_tabular,            // 9-12 tabular, tabular*
    begin_display_math, begin_display_math,                            // 13-14 displaymath, \[
    end_display_math, then_plain_text<end_display_math>,               // 15-16
    begin_inline_math, then_plain_text<begin_inline_math>,             // 17-18 math, \(
    end_inline_math, then_plain_text<end_inline_math>,                 // 19-20
    begin_list, begin_list, begin_list,                                // 21-23 description, enumerate, itemize
    begin_list, begin_list, begin_list,                                // 24-26 list, thebibliography, trivlist
    end_list, end_list, end_list, end_list, end_list, end_list,        // 27-32
    do_list_item, then_plain_text<do_list_item>,                       // 33-34 \bibitem, \item
    do_environment, then_plain_text<do_environment>,                   // 35-36 picture, \begin
    then_plain_text<do_environment>, then_plain_text<do_environment>,  // 37-38 \begin, \end
    token_line, token_line, token_line, token_line, token_line,        // 39-43
    token_line, token_line, token_line, token_line, token_line,        // 44-48
    token_line, token_line, token_line, token_line, token_line,        // 49-53
    do_newline_before,                                                 // 54 \let
    copy_rest_verbatim, copy_rest_verbatim, copy_rest_verbatim,        // 55-57 \obey...
    do_newline_before,                                                 // 58 \widestnumber
    token_line, token_line, token_line, token_line, token_line,        // 59-63
    token_line, token_line, token_line, token_line, token_line,        // 64-68
    token_line, token_line,                                            // 69-70
    do_list_item, do_list_item,                                        // 71-72 \item"label", \itemitem
    do_newline_before, do_newline_before, do_newline_before,           // 73-75
    do_newline_before, do_newline_before, do_newline_before,           // 76-78
    do_newline_before, do_newline_before, do_newline_before,           // 79-81
    do_newline_before,                                                 // 82
    texinfo_line_break,                                                // 83 @*
    at_sign_pair,                                                      // 84 @@ @{ @}
    then_plain_text<do_math>, then_plain_text<do_displaymath>,         // 85-86 $ $$
    then_plain_text<sentence_end>,                                     // 87
    then_plain_text<blanks>,                                           // 88
    do_comment, do_comment,                                            // 89-90
    escaped_line_end, escaped_line_end,                                // 91-92
    texinfo_list, texinfo_list,                                        // 93-94 @itemize @table
    texinfo_end,                                                       // 95 @end
    then_plain_text<texinfo_command>,                                  // 96 @word
    then_plain_text<take_control_word>,                                     // 97 \word
    then_plain_text<do_default>, then_plain_text<do_default>,          // 98-99
    then_plain_text<do_default>, then_plain_text<do_default>,          // 100-101
    then_plain_text<do_default>,                                       // 102
    word,                                                              // 103 words
    text_run, text_run, text_run, text_run,                            // 104-107 numbers, text
    out_space,                                                         // 108 \v \f \r
    then_plain_text<line_end>,                                         // 109
    then_plain_text<do_ampersand>,                                     // 110
    then_plain_text<open_brace>, then_plain_text<close_brace>,         // 111-112
    then_plain_text<open_bracket>, then_plain_text<close_bracket>,     // 113-114
    then_plain_text<open_paren>, then_plain_text<close_paren>,         // 115-116
    single_char,                                                       // 117
    ECHO,                                                              // 118
};
