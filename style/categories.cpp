// The twenty style categories: the names a style line may give and the handler
// that lays out every command of that category. The order is the search order
// of find_category; the row with a null name ends the table.
#include "style/style.h"
#include "format/format.h"

const Category category_table[21] = {
    {"chapter", nullptr, do_chapter},
    {"chapter-line", nullptr, do_chapter_line},
    {"cite", nullptr, do_cite},
    {"command-argument", nullptr, do_command_argument},
    {"command-line", nullptr, do_command_line},
    {"default", nullptr, do_default},
    {"comment", nullptr, do_comment},
    {"displaymath", nullptr, do_displaymath},
    {"environment", nullptr, do_environment},
    {"footnote", nullptr, do_footnote},
    {"index", nullptr, do_index},
    {"list", nullptr, do_list},
    {"list-item", nullptr, do_list_item},
    {"math", nullptr, do_math},
    {"newline-after", nullptr, do_newline_after},
    {"newline-before", nullptr, do_newline_before},
    {"standalone", nullptr, do_standalone},
    {"tabular", nullptr, do_tabular},
    {"verb", nullptr, do_verb},
    {"verbatim", nullptr, do_verbatim},
    {nullptr, nullptr, nullptr},
};

// Finds the category of the given name, compared exactly (case matters).
const Category* find_category(std::string_view name)
{
    for (const Category* row = category_table; row->category_name != nullptr; ++row) {
        if (name == row->category_name)
            return row;
    }
    return nullptr;
}
