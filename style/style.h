// Style tables: categories, the command table, style lines and files, dispatch.
#pragma once

#include <cstddef>
#include <string_view>

using Handler = void (*)();

// One command word of a style line, with its category.
struct StyleEntry {
    const char* category_name;   // not owned
    const char* command_word;    // name and any argument pattern: the built-in text, or a copy
    Handler handler;
};

// One row of the category table; command_word is always nullptr.
using Category = StyleEntry;

// style/categories.cpp
constexpr int category_count = 21;
extern const Category category_table[category_count + 1];   // and an end row
const Category* find_category(std::string_view name);
bool is_short_verb_entry(const StyleEntry* entry);

// style/command_table.cpp
extern StyleEntry* style_entries;
extern int style_entry_count;
extern int style_entry_capacity;
void add_style_entry(const char* category_name, const char* command_word);
void make_hash_table();
const StyleEntry* lookup_command(std::string_view key);
const char* environment_name(std::string_view token);   // valid until the next call
const StyleEntry* lookup_environment(std::string_view token);
void free_command_table();
void free_style_entries();
char* dupstr(std::string_view text);
void* get_memory(void* block, std::size_t size);
unsigned next_prime(unsigned n);
void add_builtin_style_entries();                // the entries of the built-in lines, in order
void reset_style_tables();                       // no entries, no table, all storage released
int command_table_size();                        // slots as sized for the entries; 0 without a table
int command_table_key_count();                   // distinct keys filed

// style/style_file.cpp
void read_style_file(const char* file_name, int report_missing);
void parse_style_line(const char* file_name, int line, char* text);
void load_builtin_styles();

// style/builtin_styles.cpp
extern const char* const builtin_style_lines[];  // ends with nullptr

// style/short_verb_declarations.cpp
void note_short_verb_declaration();

// style/dispatch.cpp
void dispatch_command();
void pattern_hook(std::string_view command_word);
void collapse_blanks();                          // on yytext, keeps yyleng in step
