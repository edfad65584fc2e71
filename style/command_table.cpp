// The style entries and the command table that indexes them.
//
// Entries are appended in load order (built-in lines, default style files, then
// each -s file) and never removed before the end of the run. The command table
// maps each key to the entry loaded last under it, and is rebuilt after every
// batch of additions.
//
// The built-in lines were read while the program was compiled, into their
// entries and the index of their keys (builtin_vocabulary). A run whose
// entries begin with them (load_builtin_styles before anything else) copies
// those entries, or takes back the array that an earlier run of the process
// left with them, and keeps their index: make_hash_table indexes only the
// entries after them, and a lookup asks that index first and the built-in one
// after, which gives the entry loaded last just as one index over all of them
// would. A run so costs nothing per built-in word, whether it is the only run
// of the process or one of many.
#include "style/style.h"
#include "style/keys.h"
#include "style/vocabulary.h"
#include "driver/driver.h"
#include "format/format.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

StyleEntry* style_entries = nullptr;
int style_entry_count = 0;
int style_entry_capacity = 0;

using style::command_key;
using style::fingerprint;
using style::is_name_char;
using style::is_white_space;
using style::KeyPlace;

namespace {

// The array grows by this many records at a time.
constexpr int entry_growth_step = 600;

// The category name of entries that the style "default" makes; it is not the
// default row of the category table, whose handler would not suit bare names.
constexpr const char* default_category_name = "default";

// How many entries at the start of style_entries are the built-in vocabulary,
// found through its own index; 0 when the entries did not begin with it.
int builtin_entry_count = 0;

// The entry array of a run whose entries began with the built-in ones, kept
// when the entries are released: those entries are never changed, so the next
// run that begins with them takes the array back as it stands, without
// allocating or filling anything.
struct SpareEntries {
    StyleEntry* block = nullptr;
    int capacity = 0;
};
SpareEntries spare_entries;

// The index over the entries after the built-in ones. Absent until
// make_hash_table first runs and after free_command_table.
struct CommandTable {
    bool present = false;
    unsigned size = 0;                // as sized for all entries: a prime above 1.25 per entry
    std::vector<KeyPlace> places;     // empty when no entry follows the built-in ones
    std::uint32_t mask = 0;
};
CommandTable command_table;

// The answers of recent lookups, by key. A document uses a few hundred control
// words over and over, and the hook that copies a command's arguments looks its
// word up once more, so most lookups find their key here and skip the hashing
// and the probes, which cut each key they meet from its command word. An
// answer holds the key in full and is compared in full, so it is exact; every
// answer is forgotten whenever the index changes.
class RecentLookups {
public:
    // The entry remembered for the key (-1 for none), or false when the key
    // is not remembered.
    bool find(std::string_view key, int& entry) const
    {
        if (key.size() > max_key_size)
            return false;
        const Answer& answer = answers_[place_of(key)];
        if (answer.size != key.size() || std::memcmp(answer.key, key.data(), key.size()) != 0)
            return false;
        entry = answer.entry;
        return true;
    }

    void remember(std::string_view key, int entry)
    {
        if (key.size() > max_key_size)
            return;
        Answer& answer = answers_[place_of(key)];
        answer.size = static_cast<std::uint8_t>(key.size());
        std::memcpy(answer.key, key.data(), key.size());
        answer.entry = entry;
    }

    void forget()
    {
        for (Answer& answer : answers_)
            answer.size = empty;
    }

private:
    static constexpr std::size_t max_key_size = 26;
    static constexpr std::uint8_t empty = 0xFF;
    static constexpr std::size_t place_count = 256;

    struct Answer {
        std::uint8_t size = empty;
        char key[max_key_size];
        std::int32_t entry = -1;
    };

    // Cheap to work out, and spread enough over the words of a document:
    // the key's size and two of its bytes.
    static std::size_t place_of(std::string_view key)
    {
        std::size_t n = key.size();
        if (n == 0)
            return 0;
        auto last = static_cast<unsigned char>(key[n - 1]);
        auto middle = static_cast<unsigned char>(key[n / 2]);
        return (n * 131u + middle * 31u + last) & (place_count - 1);
    }

    Answer answers_[place_count];
};
RecentLookups recent_lookups;

// The words of style files. They are kept in blocks that never move, so that
// an entry's word stays where it is when the entry array grows, and a style
// file of many words costs a few allocations rather than one per word. One
// block outlives the release, for the words of the next run.
class WordStore {
public:
    WordStore() = default;
    WordStore(const WordStore&) = delete;
    WordStore& operator=(const WordStore&) = delete;
    ~WordStore()
    {
        release();
        std::free(spare_);
    }

    // A NUL-terminated copy of the word, valid until release.
    const char* store(std::string_view word)
    {
        std::size_t needed = word.size() + 1;
        if (needed > room_) {
            room_ = needed > block_size ? needed : block_size;
            next_ = new_block(room_);
        }
        char* copy = next_;
        std::memcpy(copy, word.data(), word.size());
        copy[word.size()] = '\0';
        next_ += needed;
        room_ -= needed;
        return copy;
    }

    void release()
    {
        for (const Block& block : blocks_) {
            if (spare_ == nullptr && block.size == block_size)
                spare_ = block.text;
            else
                std::free(block.text);
        }
        blocks_.clear();
        next_ = nullptr;
        room_ = 0;
    }

private:
    static constexpr std::size_t block_size = 8192;

    struct Block {
        char* text;
        std::size_t size;
    };

    char* new_block(std::size_t size)
    {
        char* text = nullptr;
        if (size == block_size && spare_ != nullptr) {
            text = spare_;
            spare_ = nullptr;
        } else {
            text = static_cast<char*>(std::malloc(size));
            if (text == nullptr)
                fatal_error("out of memory in dupstr()");
        }
        blocks_.push_back(Block{text, size});
        return text;
    }

    std::vector<Block> blocks_;
    char* spare_ = nullptr;
    char* next_ = nullptr;
    std::size_t room_ = 0;
};
WordStore style_words;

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

// The key of an entry, cut from its command word.
std::string_view key_of_entry(int entry)
{
    return command_key(style_entries[entry].command_word);
}

// Room for at least the given number of entries, grown in whole steps.
void reserve_entries(int count)
{
    if (count <= style_entry_capacity)
        return;
    int capacity = style_entry_capacity;
    while (capacity < count)
        capacity += entry_growth_step;
    style_entries = static_cast<StyleEntry*>(
        get_memory(style_entries, static_cast<std::size_t>(capacity) * sizeof(StyleEntry)));
    style_entry_capacity = capacity;
}

// The entry of a word of the given kind (style/vocabulary.h).
StyleEntry make_entry(int kind, const char* command_word)
{
    if (kind == style::default_command_kind)
        return {default_category_name, command_word, do_default};
    if (kind == style::default_environment_kind)
        return {default_category_name, command_word, do_environment};
    return {category_table[kind].category_name, command_word, category_table[kind].handler};
}

// The entry under the key in the built-in index, or -1; only while the
// entries begin with the built-in ones.
int find_builtin_key(std::string_view key, std::uint32_t print)
{
    if (builtin_entry_count == 0)
        return -1;
    return style::find_key(builtin_vocabulary.index, builtin_vocabulary.index_mask, key, print,
                           key_of_entry);
}

// The entry under the key in the index of the later entries, or -1.
int find_later_key(std::string_view key, std::uint32_t print)
{
    if (command_table.places.empty())
        return -1;
    return style::find_key(command_table.places.data(), command_table.mask, key, print, key_of_entry);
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
    int kind = style::category_kind(category_name, command_word);
    if (kind == style::unknown_category) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "unrecognized style %.39s command %.39s in style file: ignored",
                      category_name, command_word);
        error_message(text);
        return;
    }
    reserve_entries(style_entry_count + 1);
    style_entries[style_entry_count++] = make_entry(kind, style_words.store(command_word));
}

// Appends the entries of the built-in lines, in their order. When they are the
// first entries, their keys need no indexing: the built-in index serves them.
void add_builtin_style_entries()
{
    recent_lookups.forget();
    bool first = style_entry_count == 0;
    if (first && style_entries == nullptr && spare_entries.block != nullptr) {
        style_entries = spare_entries.block;
        style_entry_capacity = spare_entries.capacity;
        style_entry_count = builtin_entry_count = builtin_vocabulary.entry_count;
        spare_entries = SpareEntries{};
        return;
    }
    reserve_entries(style_entry_count + builtin_vocabulary.entry_count);
    for (int i = 0; i < builtin_vocabulary.entry_count; ++i) {
        const style::BuiltinWord& word = builtin_vocabulary.entries[i];
        style_entries[style_entry_count++] =
            make_entry(word.kind, builtin_vocabulary.words + word.offset);
    }
    if (first)
        builtin_entry_count = style_entry_count;
}

// Rebuilds the command table over every entry loaded so far: the entries after
// the built-in ones are indexed, each key in load order, an equal key taking
// over the place of the earlier one.
void make_hash_table()
{
    free_command_table();
    // More than 1.25 slots per entry, as the table has always been sized.
    command_table.size = next_prime(static_cast<unsigned>(style_entry_count / 8) * 10 + 10);
    int later = style_entry_count - builtin_entry_count;
    if (later > 0) {
        std::uint32_t places = style::index_places(later);
        command_table.places.assign(places, KeyPlace{});
        command_table.mask = places - 1;
        for (int i = builtin_entry_count; i < style_entry_count; ++i) {
            std::string_view key = key_of_entry(i);
            std::uint32_t print = fingerprint(key);
            std::uint32_t place = print & command_table.mask;
            for (;; place = (place + 1) & command_table.mask) {
                const KeyPlace& at = command_table.places[place];
                if (at.entry < 0 || (at.fingerprint == print && key_of_entry(at.entry) == key))
                    break;
            }
            command_table.places[place] = KeyPlace{print, i};
        }
    }
    command_table.present = true;
}

// The entry filed under the key, or nullptr. Runs for nearly every control word
// of the input, so it hashes the view as it stands and allocates nothing.
const StyleEntry* lookup_command(std::string_view key)
{
    if (!command_table.present)
        return nullptr;
    int entry = -1;
    if (!recent_lookups.find(key, entry)) {
        std::uint32_t print = fingerprint(key);
        entry = find_later_key(key, print);
        if (entry < 0)
            entry = find_builtin_key(key, print);
        recent_lookups.remember(key, entry);
    }
    return entry < 0 ? nullptr : &style_entries[entry];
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

// Releases the command table; lookups find nothing afterwards. The storage of
// its index is kept for the next table.
void free_command_table()
{
    recent_lookups.forget();
    command_table.present = false;
    command_table.size = 0;
    command_table.places.clear();
    command_table.mask = 0;
}

// Releases every entry's word and the entry array. An array that begins with
// the built-in entries is kept for the next run instead (spare_entries).
void free_style_entries()
{
    recent_lookups.forget();
    style_words.release();
    if (builtin_entry_count > 0) {
        std::free(spare_entries.block);
        spare_entries = SpareEntries{style_entries, style_entry_capacity};
    } else {
        std::free(style_entries);
    }
    style_entries = nullptr;
    style_entry_count = 0;
    style_entry_capacity = 0;
    builtin_entry_count = 0;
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

// Slots of the command table as sized for the entries it was built over; 0
// when there is none.
int command_table_size()
{
    return command_table.present ? static_cast<int>(command_table.size) : 0;
}

// Distinct keys filed in the command table.
int command_table_key_count()
{
    if (!command_table.present)
        return 0;
    int count = builtin_entry_count > 0 ? builtin_vocabulary.key_count : 0;
    for (const KeyPlace& place : command_table.places) {
        if (place.entry < 0)
            continue;
        std::string_view key = key_of_entry(place.entry);
        count += find_builtin_key(key, place.fingerprint) < 0;
    }
    return count;
}
