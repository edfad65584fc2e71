// Provisional math actions.
#include "format/format.h"

void do_math() { do_default(); }
void do_displaymath() { do_default(); }
void begin_display_math() { do_default(); }
void end_display_math() { do_default(); }
void begin_inline_math() { do_default(); }
void end_inline_math() { do_default(); }
