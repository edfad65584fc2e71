// Short verb texts: characters that a document declares as \verb-like
// delimiters (`|\foo{x}|` after \MakeShortVerb{\|}), and the copying of the
// texts they enclose.
#pragma once

// How many characters open a short verb text now. The scanner actions that
// may meet such a character test this first, so that a document without
// short verbs pays one comparison per text token.
extern int short_verb_count;

// Whether c can be made a short verb delimiter: a character that the scanner
// hands over inside a text token (no letter, digit, white space, nor one of
// $ % & ( ) @ [ \ ] ^ _ { }).
bool may_delimit_short_verb(int c);

// Declarations: the character opens and closes short verb texts from now on,
// or no longer.
void start_short_verb(int delimiter);
void stop_short_verb(int delimiter);

// On a text token while short verbs are declared: returns true when the token
// began a short verb text, which is then copied. When a delimiter stands
// later in the token, the token is cut back before it and false is returned:
// the caller writes the shortened token as usual, and the delimiter is
// scanned again as the start of the next token.
bool take_short_verb();

// Handler of the category short-verb. Its words name classes and packages
// that declare short verbs; they are no commands, so a token that reaches it
// is plain text.
void do_short_verb();

void reset_short_verbs();             // no delimiter declared
