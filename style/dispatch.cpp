// Provisional command dispatch.
#include "style/style.h"
#include "format/format.h"

void dispatch_command() { do_default(); }
void pattern_hook(std::string_view) {}
void collapse_blanks() {}
