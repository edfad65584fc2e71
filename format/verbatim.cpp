// Provisional verbatim, verb and tabular actions.
#include "format/format.h"
#include "driver/settings.h"

int in_tabular = 0;

void do_verb() { do_default(); }
void do_verbatim() { do_default(); }
void begin_verbatim() { do_default(); }
void end_verbatim() { do_default(); }
void copy_until_end() {}
void strip_leading_blanks() {}
void do_tabular() { do_default(); }
void begin_tabular() { do_default(); }
void end_tabular() { do_default(); }
