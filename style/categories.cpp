// The style categories: the names a style line may give and the handler that
// lays out every command of that category. The order is the search order of
// find_category; the row with a null name ends the table. The last category,
// short-verb, holds no commands: its words are the classes and packages that
// make '|' a short verb delimiter.
#include "style/style.h"
#include "style/vocabulary.h"
#include "format/format.h"
#include "format/short_verb.h"

constexpr Category category_table[category_count + 1] = {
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
    {"short-verb", nullptr, do_short_verb},
    {nullptr, nullptr, nullptr},
};

// The built-in vocabulary, read while compiling, names its categories by their
// rows: the names it reads must be the table's, in the table's order.
constexpr bool rows_match_category_names()
{
    for (int row = 0; row < category_count; ++row) {
        if (category_table[row].category_name != style::category_names[row])
            return false;
    }
    return category_table[category_count].category_name == nullptr;
}
static_assert(rows_match_category_names());

// Finds the category of the given name, compared exactly (case matters).
const Category* find_category(std::string_view name)
{
    for (const Category* row = category_table; row->category_name != nullptr; ++row) {
        if (name == row->category_name)
            return row;
    }
    return nullptr;
}

// Whether an entry names a class or package of the category short-verb: such
// an entry never acts as a command or an environment.
bool is_short_verb_entry(const StyleEntry* entry)
{
    return entry != nullptr && entry->handler == do_short_verb;
}
