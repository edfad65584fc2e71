// The actions for the six bracket characters: they move the nesting levels.
//
// An opener is counted before it is written, so its level records its own
// line; a closer after, so a surplus closer is reported once it stands in
// the output.
#include "format/format.h"

#include "nesting/levels.h"

// '{': one brace level deeper.
void open_brace()
{
    change_brace_level(+1);
    do_default();
}

// '}': closes a brace level.
void close_brace()
{
    do_default();
    change_brace_level(-1);
}

// '[': one bracket level deeper.
void open_bracket()
{
    change_bracket_level(+1);
    do_default();
}

// ']': closes a bracket level.
void close_bracket()
{
    do_default();
    change_bracket_level(-1);
}

// '(': one parenthesis level deeper.
void open_paren()
{
    change_paren_level(+1);
    do_default();
}

// ')': closes a parenthesis level.
void close_paren()
{
    do_default();
    change_paren_level(-1);
}
