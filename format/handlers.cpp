// Provisional category handlers and environment actions.
#include "format/format.h"

void do_environment() { do_default(); }
void begin_environment() { do_default(); }
void end_environment() { do_default(); }
void do_list() { do_default(); }
void begin_list() { do_default(); }
void end_list() { do_default(); }
void do_list_item() { do_default(); }
void do_chapter() { do_default(); }
void do_chapter_line() { do_default(); }
void do_standalone() { do_default(); }
void do_command_argument() { do_default(); }
void do_command_line() { do_default(); }
void copy_braced_argument() {}
void copy_line_rest() {}
void do_index() { do_default(); }
