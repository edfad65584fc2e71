// Provisional bracket actions, until the formatting core lands.
#include "format/format.h"

void open_brace() { do_default(); }
void close_brace() { do_default(); }
void open_bracket() { do_default(); }
void close_bracket() { do_default(); }
void open_paren() { do_default(); }
void close_paren() { do_default(); }
