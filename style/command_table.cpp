// The style entries and the command table that indexes them.
//
// Entries are appended in load order (built-in lines, default style files, then
// each -s file) and never removed before the end of the run. The command table
// is an open-addressing hash table with linear probing over those entries,
// rebuilt from scratch after every batch of additions; since keys go in in load
// order and an insertion replaces an equal key, the entry loaded last wins.
#include "style/style.h"
#include "style/keys.h"
#include "driver/driver.h"
#include "format/format.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

StyleEntry* style_entries = nullptr;
int style_entry_count = 0;
int style_entry_capacity = 0;

using style::command_key;
using style::hash_key;
using style::is_name_char;
using style::is_white_space;

namespace {

// The array grows by this many records at a time.
constexpr int entry_growth_step = 600;

// The category name of entries that the style "default" makes; it is not the
// default row of the category table, whose handler would not suit bare names.
constexpr const char* default_category_name = "default";

// One slot: an owned copy of the key (nullptr when empty), its length and
// fingerprint, and the index of its entry. An index, not a pointer, because
// the entry array may move when it grows.
struct HashSlot {
    char* key = nullptr;
    std::size_t key_length = 0;
    std::uint32_t fingerprint = 0;
    int entry = 0;
};

// An entry of the lookup index: a filled slot's fingerprint and its index in
// the slots, or -1 for an empty place.
struct IndexSlot {
    std::uint32_t fingerprint = 0;
    int slot = -1;
};

struct HashTable {
    unsigned size = 0;
    std::vector<HashSlot> slots;
    // The lookup index over the filled slots, placed by fingerprint in a
    // power-of-two array at most half full. The slots keep their places from
    // the 16-bit start hash; lookups, which run for nearly every control word
    // of the input, go through this index instead, where probe runs stay short
    // and the answer is the same: the slot that holds the key.
    std::vector<IndexSlot> index;
    std::uint32_t index_mask = 0;

    HashTable() = default;
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    // The keys are the table's own, also when the process ends without final checks.
    ~HashTable()
    {
        for (HashSlot& slot : slots)
            std::free(slot.key);
    }
};

// Absent until make_hash_table first runs and after free_command_table.
std::unique_ptr<HashTable> command_table;

// The environment name buffer: reused by every call, grown and never shrunk.
std::string name_buffer;

// The four grouping commands and the environment name they open or close.
struct GroupAlias {
    std::string_view token;
    std::string_view name;
};
constexpr GroupAlias group_aliases[] = {
    {"\\bgroup", "bgroup"},
    {"\\egroup", "bgroup"},
    {"\\begingroup", "begingroup"},
    {"\\endgroup", "begingroup"},
};

// A second, full-width hash of the key (FNV-1a). The 16-bit start hash gives
// similar keys neighbouring slots, so a large table holds long runs of
// occupied slots; comparing fingerprints first makes each probe past another
// key one integer comparison.
constexpr std::uint32_t fingerprint(std::string_view key)
{
    std::uint32_t h = 2166136261u;
    for (char c : key)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// A table with more than enough slots for the request, all empty.
std::unique_ptr<HashTable> new_hash_table(unsigned request)
{
    auto table = std::make_unique<HashTable>();
    table->size = next_prime(request);
    table->slots.resize(table->size);
    return table;
}

// Builds the lookup index once every key of the table is filed.
void build_lookup_index(HashTable& table)
{
    std::size_t filled = 0;
    for (const HashSlot& slot : table.slots)
        filled += slot.key != nullptr;
    std::size_t places = 16;
    while (places < 2 * filled)
        places *= 2;
    table.index.assign(places, IndexSlot{});
    table.index_mask = static_cast<std::uint32_t>(places - 1);
    for (unsigned i = 0; i < table.size; ++i) {
        const HashSlot& slot = table.slots[i];
        if (slot.key == nullptr)
            continue;
        std::uint32_t place = slot.fingerprint & table.index_mask;
        while (table.index[place].slot >= 0)
            place = (place + 1) & table.index_mask;
        table.index[place] = IndexSlot{slot.fingerprint, static_cast<int>(i)};
    }
}

// The filled slot that holds the key, found through the lookup index; nullptr
// when the key is not filed or there is no table.
const HashSlot* find_filed_slot(std::string_view key, const HashTable* table)
{
    if (table == nullptr)
        return nullptr;
    std::uint32_t print = fingerprint(key);
    for (std::uint32_t place = print & table->index_mask;; place = (place + 1) & table->index_mask) {
        const IndexSlot& entry = table->index[place];
        if (entry.slot < 0)
            return nullptr;
        if (entry.fingerprint == print) {
            const HashSlot& slot = table->slots[static_cast<unsigned>(entry.slot)];
            if (std::string_view(slot.key, slot.key_length) == key)
                return &slot;
        }
    }
}

// Finds, while a table is being built, the very slot that linear probing from
// the key's start slot would find (the slot holding the key, or the first
// empty one), without walking the runs of occupied slots: keys already filed are
// looked up directly, and for a new key the first empty slot at or after its
// start slot comes from a union-find chain over the occupied slots. A style
// file of a hundred thousand similar names so loads in linear time.
class SlotIndex {
public:
    explicit SlotIndex(HashTable& table) : table_(table), next_free_(table.size)
    {
        for (unsigned i = 0; i < table.size; ++i)
            next_free_[i] = i;
    }

    HashSlot& find(std::string_view key)
    {
        auto filed = filed_.find(key);
        if (filed != filed_.end())
            return table_.slots[filed->second];
        return table_.slots[first_empty(hash_key(key, table_.size))];
    }

    // Records that the slot now holds the key (whose text the slot owns).
    void fill(const HashSlot& slot)
    {
        auto i = static_cast<unsigned>(&slot - table_.slots.data());
        filed_.emplace(std::string_view(slot.key, slot.key_length), i);
        next_free_[i] = (i + 1 == table_.size) ? 0 : i + 1;
    }

private:
    // The table never fills, so every chain ends at an empty slot.
    unsigned first_empty(unsigned i)
    {
        unsigned root = i;
        while (next_free_[root] != root)
            root = next_free_[root];
        while (next_free_[i] != root) {
            unsigned next = next_free_[i];
            next_free_[i] = root;
            i = next;
        }
        return root;
    }

    HashTable& table_;
    std::unordered_map<std::string_view, unsigned> filed_;
    std::vector<unsigned> next_free_;
};

// Files an entry under an owned key; an equal key already filed keeps its
// slot and now refers to the new entry (its stored copy stays, the new one
// is released: the two are the same text).
void hash_insert(char* key, int entry, SlotIndex& index)
{
    std::string_view view(key);
    HashSlot& slot = index.find(view);
    if (slot.key != nullptr) {
        std::free(key);
        slot.entry = entry;
        return;
    }
    slot.key = key;
    slot.key_length = view.size();
    slot.fingerprint = fingerprint(view);
    slot.entry = entry;
    index.fill(slot);
}

// An owned copy of the word, cut after its key.
char* make_command_key(std::string_view word)
{
    return dupstr(command_key(word));
}

// The characters that may follow in an environment name once its start is found.
constexpr bool is_environment_name_char(int c)
{
    return is_name_char(c) || c == '\\' || c == '*' || c == '$' || c == '(' || c == ')' ||
           c == '[' || c == ']';
}

} // namespace

// Appends one entry for a command word of a style line, or reports a category
// that does not exist and adds nothing.
void add_style_entry(const char* category_name, const char* command_word)
{
    if (style_entry_count >= style_entry_capacity) {
        int capacity = style_entry_capacity + entry_growth_step;
        style_entries = static_cast<StyleEntry*>(
            get_memory(style_entries, static_cast<std::size_t>(capacity) * sizeof(StyleEntry)));
        style_entry_capacity = capacity;
    }
    StyleEntry entry;
    if (std::strcmp(category_name, default_category_name) == 0) {
        // Commands go back to plain text, bare names to plain environments.
        entry.category_name = default_category_name;
        entry.handler = (command_word[0] == '\\' || command_word[0] == '@') ? do_default
                                                                             : do_environment;
    } else {
        const Category* row = find_category(category_name);
        if (row == nullptr) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "unrecognized style %.39s command %.39s in style file: ignored",
                          category_name, command_word);
            error_message(text);
            return;
        }
        entry.category_name = row->category_name;
        entry.handler = row->handler;
    }
    entry.command_word = dupstr(command_word);
    style_entries[style_entry_count++] = entry;
}

// Rebuilds the command table over every entry loaded so far.
void make_hash_table()
{
    free_command_table();
    // More than 1.25 slots per entry keeps probe runs short and the table never full.
    unsigned request = static_cast<unsigned>(style_entry_count / 8) * 10 + 10;
    command_table = new_hash_table(request);
    SlotIndex index(*command_table);
    for (int i = 0; i < style_entry_count; ++i)
        hash_insert(make_command_key(style_entries[i].command_word), i, index);
    build_lookup_index(*command_table);
}

// The entry filed under the key, or nullptr. Runs for nearly every control word
// of the input, so it hashes the view as it stands and allocates nothing.
const StyleEntry* lookup_command(std::string_view key)
{
    const HashSlot* slot = find_filed_slot(key, command_table.get());
    if (slot == nullptr)
        return nullptr;
    return &style_entries[slot->entry];
}

// The name under which an opening or closing token's environment level is
// recorded, so that a closer yields its opener's name: "\endalign" and
// "\align" give "align", "@end itemize" and "@itemize" give "@itemize",
// "\begin{eqnarray*}" gives "eqnarray*", and a math delimiter is its own name.
const char* environment_name(std::string_view token)
{
    std::string_view t = token;
    std::string_view name;
    bool aliased = false;
    for (const GroupAlias& alias : group_aliases) {
        if (t == alias.token) {
            name = alias.name;
            aliased = true;
            break;
        }
    }
    if (!aliased) {
        std::size_t start = 0;
        std::size_t brace = t.find('{');
        if (!t.empty() && t[0] != '@' && brace != std::string_view::npos) {
            start = brace + 1;
        } else if (t.size() > 1 && t[0] == '\\' && is_name_char(static_cast<unsigned char>(t[1]))) {
            start = t.substr(1, 3) == "end" ? 4 : 1;
        } else if (!t.empty() && t[0] == '@') {
            start = t.starts_with("@end ") ? 5 : 0;
            while (start < t.size() && is_white_space(static_cast<unsigned char>(t[start])))
                ++start;
            // "@end itemize" keeps its blank, which becomes the '@' of "@itemize".
            if (start > 0 && t[start - 1] == ' ')
                --start;
        }
        name = t.substr(start);
    }
    name_buffer.assign(name);
    if (!t.empty() && t[0] == '@') {
        if (!name_buffer.empty() && name_buffer[0] == ' ')
            name_buffer[0] = '@';
        std::size_t blank = name_buffer.find(' ');
        if (blank != std::string::npos)
            name_buffer.resize(blank);
    }
    std::size_t end = name_buffer.find('}');
    if (end == std::string::npos) {
        end = 0;
        while (end < name_buffer.size() &&
               is_environment_name_char(static_cast<unsigned char>(name_buffer[end])))
            ++end;
    }
    name_buffer.resize(end);
    return name_buffer.c_str();
}

// The entry of an opening or closing environment token. Its name is keyed as
// a style word is, so that a starred environment (\begin{Verbatim*}) finds
// the entry of its name without the star, as it would if the style word had
// been written with the star. A class or package name of the category
// short-verb is no environment: \begin{doc} stays an ordinary one.
const StyleEntry* lookup_environment(std::string_view token)
{
    const StyleEntry* entry = lookup_command(command_key(environment_name(token)));
    return is_short_verb_entry(entry) ? nullptr : entry;
}

// Releases the command table and its keys; lookups find nothing afterwards.
void free_command_table()
{
    command_table.reset();
}

// Releases every entry's word and the entry array.
void free_style_entries()
{
    for (int i = 0; i < style_entry_count; ++i)
        std::free(style_entries[i].command_word);
    std::free(style_entries);
    style_entries = nullptr;
    style_entry_count = 0;
    style_entry_capacity = 0;
}

// The tables as before the built-in lines are read: every entry and the
// command table released, the name buffer emptied.
void reset_style_tables()
{
    free_command_table();
    free_style_entries();
    name_buffer.clear();
}

// A NUL-terminated copy of the text from the C heap; never returns nullptr.
char* dupstr(std::string_view text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        fatal_error("out of memory in dupstr()");
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// A new block, or the given block resized with its contents kept; never
// returns nullptr.
void* get_memory(void* block, std::size_t size)
{
    // A zero size would let realloc free the block and return nothing.
    if (size == 0)
        size = 1;
    void* memory = block == nullptr ? std::malloc(size) : std::realloc(block, size);
    if (memory == nullptr)
        fatal_error("out of memory in get_memory()");
    return memory;
}

// The smallest number from n on (n + 1 when n is even) that passes the
// 6k +- 1 trial division; the table size is always such a prime.
unsigned next_prime(unsigned n)
{
    auto is_prime = [](unsigned p) {
        if (p <= 3)
            return true;
        if (p % 2 == 0 || p % 3 == 0)
            return false;
        for (unsigned long long c = 5; c * c <= p; c += 6) {
            if (p % c == 0 || p % (c + 2) == 0)
                return false;
        }
        return true;
    };
    unsigned p = (n % 2 == 1) ? n : n + 1;
    while (!is_prime(p))
        p += 2;
    return p;
}

// Slots of the command table; 0 when there is none.
int command_table_size()
{
    return command_table ? static_cast<int>(command_table->size) : 0;
}

// Keys filed in the command table.
int command_table_key_count()
{
    if (!command_table)
        return 0;
    int count = 0;
    for (const HashSlot& slot : command_table->slots)
        count += slot.key != nullptr;
    return count;
}
