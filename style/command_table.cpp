// Provisional command table.
#include "style/style.h"

#include <cstdlib>
#include <cstring>

StyleEntry* style_entries = nullptr;
int style_entry_count = 0;
int style_entry_capacity = 0;

void add_style_entry(const char*, const char*) {}
void make_hash_table() {}
const StyleEntry* lookup_command(std::string_view) { return nullptr; }
const char* environment_name(std::string_view) { return ""; }
void free_command_table() {}
void free_style_entries() {}
char* dupstr(std::string_view text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}
void* get_memory(void* block, std::size_t size) { return std::realloc(block, size); }
unsigned next_prime(unsigned n) { return n | 1; }
int command_table_size() { return 0; }
int command_table_key_count() { return 0; }
