// Provisional: the built-in vocabulary arrives with the style tables.
#include "style/style.h"

const char* const builtin_style_lines[] = {nullptr};
