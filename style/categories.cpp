// Provisional category table.
#include "style/style.h"

const Category category_table[21] = {};
const Category* find_category(std::string_view) { return nullptr; }
