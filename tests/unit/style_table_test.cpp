// The command table: keys, hashing, precedence, environment names and the
// built-in vocabulary.
#include "driver/driver.h"
#include "driver/settings.h"
#include "format/format.h"
#include "format/short_verb.h"
#include "style/keys.h"
#include "style/style.h"
#include "unit/style_state_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using style::command_key;

namespace {

// Tests on this fixture inherit the reset of StyleStateTest, so each one begins with no entries,
// no command table and an error count of zero, and leaves the same behind.
class StyleTable : public StyleStateTest {
protected:
    // Parses one style line from a mutable copy, as a style file would.
    static void parse(std::string line, int number = 1)
    {
        // std::string::data() gives a writable char pointer, so the parser gets its own copy of
        // the line and the caller's string is left as it was.
        parse_style_line("s.ini", number, line.data());
    }

    // Parses the first `count` built-in lines, as start-up would.
    static void parse_builtin_lines(int count)
    {
        // The line number passed is the 0-based index. Since builtin_style_lines[61] is nullptr,
        // 61 is the largest count that reads only real lines.
        for (int i = 0; i < count; ++i)
            parse(builtin_style_lines[i], i);
    }

    // Mapping a missing entry to "(none)" lets tests compare found and not-found cases as plain
    // strings.
    static std::string category_of(std::string_view key)
    {
        const StyleEntry* entry = lookup_command(key);
        return entry == nullptr ? "(none)" : entry->category_name;
    }
};

// The cases show the key is the word up to its first '*', '[' or '{'. So "\\section*[]{}" files
// under "\\section" and "@*" under "@", while "*x" and "{}" both get the empty key.
TEST_F(StyleTable, KeysOfStyleWords)
{
    struct Case {
        std::string_view word, key;
    };
    constexpr Case cases[] = {
        {"\\section", "\\section"},
        {"\\section*[]{}", "\\section"},
        {"@code", "@code"},
        {"@*", "@"},
        {"\\", "\\"},
        {"\\@ifnextchar", "\\@ifnextchar"},
        {"itemize", "itemize"},
        {"eqnarray*", "eqnarray"},
        {"*x", ""},
        {"{}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_key(c.word), c.key) << c.word;
}

// The cases show next_prime(n) is the least prime not below n, except that 2 gives 3. For example
// 990 stays 991, and 1000 becomes 1009.
TEST_F(StyleTable, NextPrime)
{
    struct Case {
        unsigned n, prime;
    };
    constexpr Case cases[] = {{2, 3}, {3, 3}, {9, 11}, {10, 11}, {25, 29},
                              {49, 53}, {120, 127}, {990, 991}, {1000, 1009}};
    for (const Case& c : cases)
        EXPECT_EQ(next_prime(c.n), c.prime) << c.n;
}

// Parsing only appends entries. Lookups see nothing until make_hash_table builds the table, and
// after free_command_table they see nothing again. Without a table the size reads 0.
TEST_F(StyleTable, LookupBeforeAnyTableFindsNothing)
{
    parse("chapter : \\foo");
    EXPECT_EQ(lookup_command("\\foo"), nullptr);
    EXPECT_EQ(command_table_size(), 0);
    make_hash_table();
    EXPECT_NE(lookup_command("\\foo"), nullptr);
    free_command_table();
    EXPECT_EQ(lookup_command("\\foo"), nullptr);
}

// The entry keeps the word as written, pattern and all, but is found only under its key.
// "\\foo[]{}" is found as "\\foo", never as itself, and "*x" is found under the empty key.
TEST_F(StyleTable, WordsAreFoundUnderTheirKeysAndKeepTheirPattern)
{
    parse("chapter : \\foo[]{} *x eqnarray* \\Runin");
    parse("list-item : \\runin");
    make_hash_table();
    const StyleEntry* foo = lookup_command("\\foo");
    ASSERT_NE(foo, nullptr);
    EXPECT_STREQ(foo->command_word, "\\foo[]{}");
    EXPECT_EQ(foo->handler, &do_chapter);
    EXPECT_EQ(lookup_command("\\foo[]{}"), nullptr);
    ASSERT_NE(lookup_command(""), nullptr);
    EXPECT_STREQ(lookup_command("")->command_word, "*x");
    EXPECT_STREQ(lookup_command("eqnarray")->command_word, "eqnarray*");
    // Case matters.
    EXPECT_EQ(category_of("\\Runin"), "chapter");
    // "\\runin" and "\\Runin" are two keys, so the later line does not replace the earlier one.
    EXPECT_EQ(category_of("\\runin"), "list-item");
    EXPECT_EQ(category_of("\\RUNIN"), "(none)");
}

// The order checked here is the order of rows in category_table. find_category matches names
// exactly, so "short_verb" with an underscore finds no row.
TEST_F(StyleTable, TwentyOneCategoriesInSearchOrder)
{
    constexpr std::string_view names[] = {
        "chapter", "chapter-line", "cite", "command-argument", "command-line", "default",
        "comment", "displaymath", "environment", "footnote", "index", "list", "list-item",
        "math", "newline-after", "newline-before", "standalone", "tabular", "verb", "verbatim",
        "short-verb",
    };
    // Ties the expected list to category_count at compile time, so adding a category without
    // updating this list fails to build.
    static_assert(std::size(names) == category_count);
    for (int i = 0; i < category_count; ++i) {
        EXPECT_EQ(category_table[i].category_name, names[i]) << "row " << i + 1;
        EXPECT_EQ(find_category(names[i]), &category_table[i]);
    }
    // One row past the last category holds a null name; loops such as describe stop there.
    EXPECT_EQ(category_table[category_count].category_name, nullptr);
    EXPECT_EQ(find_category("short-verb")->handler, &do_short_verb);
    EXPECT_EQ(find_category("short_verb"), nullptr);
}

// Class and package names of the category short-verb are found by
// lookup_command, but are no environments, whatever token names them.
TEST_F(StyleTable, ShortVerbNamesAreNoEnvironments)
{
    // "doc" is filed as an environment first and then as short-verb. The later short-verb entry is
    // the one found, and it is then no environment under any token.
    parse("environment : doc proof");
    parse("short-verb : doc shortvrb");
    make_hash_table();
    ASSERT_NE(lookup_command("doc"), nullptr);
    EXPECT_STREQ(lookup_command("doc")->category_name, "short-verb");
    EXPECT_TRUE(is_short_verb_entry(lookup_command("shortvrb")));
    EXPECT_FALSE(is_short_verb_entry(lookup_command("proof")));
    EXPECT_FALSE(is_short_verb_entry(nullptr));
    for (std::string_view token : {"\\begin{doc}", "\\end{doc}", "\\begin{shortvrb*}", "\\doc"})
        EXPECT_EQ(lookup_environment(token), nullptr) << token;
    EXPECT_EQ(lookup_environment("\\begin{proof}")->handler, &do_environment);
}

// Each line appends entries and the last one filed under a key wins. After the first build,
// "\\foo" and "bar" are the only 2 keys.
TEST_F(StyleTable, LaterEntriesWin)
{
    parse("chapter : \\foo");
    parse("list : bar");
    parse("standalone : \\foo");
    make_hash_table();
    EXPECT_EQ(category_of("\\foo"), "standalone");
    EXPECT_EQ(lookup_command("\\foo")->handler, &do_standalone);
    EXPECT_EQ(command_table_key_count(), 2);

    // Refiling under default: "\\foo" gets do_default, yet "bar" keeps category name "default"
    // with handler do_environment, as the checks below require.
    parse("default : \\foo bar");
    make_hash_table();
    const StyleEntry* foo = lookup_command("\\foo");
    const StyleEntry* bar = lookup_command("bar");
    ASSERT_NE(foo, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(foo->category_name, "default");
    EXPECT_EQ(foo->handler, &do_default);
    EXPECT_STREQ(bar->category_name, "default");
    EXPECT_EQ(bar->handler, &do_environment);
    // Entries are never replaced in the array: 3 from the first build plus 2 from the "default"
    // line make 5.
    EXPECT_EQ(style_entry_count, 5);
}

// The array holds 600 after the first add and 1200 once the 601st entry (i == 600) arrives. So it
// grows by 600 each time it fills, reaching 7200 for 7000 entries.
TEST_F(StyleTable, EntriesGrowInStepsOfSixHundredWithoutCap)
{
    // More entries than any 16-bit design would hold, each under its own key.
    auto name = [](int i) {
        // The word is "\\x" followed by the base-26 digits of i, least significant first. For
        // example i = 0 gives "\\x" and i = 27 gives "\\xbb". The last digit is never 'a', so
        // every i gives a different word.
        std::string word = "\\x";
        for (; i > 0; i /= 26)
            word += static_cast<char>('a' + i % 26);
        return word;
    };
    for (int i = 0; i < 7000; ++i) {
        add_style_entry("standalone", name(i).c_str());
        if (i == 0) {
            EXPECT_EQ(style_entry_capacity, 600);
        }
        if (i == 600) {
            EXPECT_EQ(style_entry_capacity, 1200);
        }
    }
    EXPECT_EQ(style_entry_count, 7000);
    EXPECT_EQ(style_entry_capacity, 7200);
    make_hash_table();
    // The table size is next_prime(entries / 8 * 10 + 10), taken from the entry count. Here 7000 /
    // 8 * 10 + 10 = 8760. The built-in tests follow the same rule: 788 entries give
    // next_prime(990) = 991, and 798 entries give next_prime(1000) = 1009.
    EXPECT_EQ(command_table_size(), static_cast<int>(next_prime(7000 / 8 * 10 + 10)));
    EXPECT_EQ(command_table_key_count(), 7000);
    for (int i = 0; i < 7000; ++i) {
        const StyleEntry* entry = lookup_command(name(i));
        ASSERT_NE(entry, nullptr) << name(i);
        // The lookup yields the very element at index i of style_entries, not a copy.
        EXPECT_EQ(entry, &style_entries[i]);
    }
    EXPECT_EQ(error_count, 0);

    // Filing a key again in a table this full still replaces its entry.
    for (int i = 0; i < 7000; i += 70)
        add_style_entry("list", name(i).c_str());
    // 100 more entries (every 70th word, filed as list) bring the array to 7100 entries, but the
    // key count must stay 7000.
    make_hash_table();
    EXPECT_EQ(command_table_key_count(), 7000);
    for (int i = 0; i < 7000; ++i)
        ASSERT_EQ(category_of(name(i)), i % 70 == 0 ? "list" : "standalone") << name(i);
    // A key never filed must still come back as nullptr.
    EXPECT_EQ(lookup_command("\\xnothere"), nullptr);
}

// Cases to note: "\\endx-y" stops at '-'. \\egroup pairs with bgroup and \\endgroup with
// begingroup. Texinfo tokens give "@" plus their first word, after skipping "end" and any run of
// blanks. "\\end" and "\\begin{}" give the empty name.
TEST_F(StyleTable, EnvironmentNames)
{
    struct Case {
        std::string_view token, name;
    };
    constexpr Case cases[] = {
        {"\\begin{itemize}", "itemize"},
        {"\\end{eqnarray*}", "eqnarray*"},
        {"\\align", "align"},
        {"\\endalign", "align"},
        {"\\bgroup", "bgroup"},
        {"\\egroup", "bgroup"},
        {"\\begingroup", "begingroup"},
        {"\\endgroup", "begingroup"},
        {"@end itemize", "@itemize"},
        {"@itemize @bullet", "@itemize"},
        {"@itemize", "@itemize"},
        {"@table @code", "@table"},
        {"\\(", "\\("},
        {"$$", "$$"},
        {"\\end", ""},
        {"\\begin{}", ""},
        {"", ""},
        {"itemize", "itemize"},
        {"\\begin{tabular}{ll}", "tabular"},
        {"\\begin{x y}", "x y"},
        {"\\endx-y", "x"},
        {"\\end{document}", "document"},
        {"@end  example", "@example"},
    };
    // environment_name returns a C string, so the expected view is turned into a NUL-terminated
    // one for EXPECT_STREQ.
    for (const Case& c : cases)
        EXPECT_STREQ(environment_name(c.token), std::string(c.name).c_str()) << c.token;
}

// A 5000-letter name must come back whole. Each result is compared at once, and the short name
// after it checks that the longer contents do not leak into the next result.
TEST_F(StyleTable, EnvironmentNameBufferGrowsForLongNames)
{
    std::string long_name(5000, 'a');
    EXPECT_EQ(std::string(environment_name("\\begin{" + long_name + "}")), long_name);
    EXPECT_STREQ(environment_name("\\begin{b}"), "b");
}

TEST_F(StyleTable, BuiltinSixtyLinesGive788EntriesUnder787Keys)
{
    testing::internal::CaptureStderr();
    parse_builtin_lines(60);
    make_hash_table();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error_count, 0);
    EXPECT_EQ(style_entry_count, 788);
    EXPECT_EQ(command_table_key_count(), 787);
    EXPECT_EQ(command_table_size(), 991);

    // The counts add up to 788. Categories with no word in these lines, such as math or
    // short-verb, are absent from the map.
    std::map<std::string, int> per_category;
    for (int i = 0; i < style_entry_count; ++i)
        ++per_category[style_entries[i].category_name];
    const std::map<std::string, int> expected = {
        {"chapter", 19},       {"chapter-line", 8},    {"cite", 3},
        {"command-argument", 3}, {"command-line", 52}, {"default", 42},
        {"comment", 2},        {"environment", 133},   {"footnote", 11},
        {"index", 10},         {"list", 23},           {"list-item", 3},
        {"newline-after", 5},  {"newline-before", 310}, {"standalone", 145},
        {"verb", 5},           {"verbatim", 14},
    };
    EXPECT_EQ(per_category, expected);

    // Lines 0 to 44 hold '\' words, 45 to 59 '@' words, and none has a pattern.
    for (int i = 0; i < style_entry_count; ++i) {
        std::string_view word = style_entries[i].command_word;
        EXPECT_EQ(word[0], i < 619 ? '\\' : '@') << word;
        // A key as long as its word means the word has no '*', '[' or '{'. "@*" is the one
        // exception, filed under "@".
        EXPECT_EQ(command_key(word).size(), word == "@*" ? 1u : word.size()) << word;
    }
}

// What the tables hold after some loading: every entry in order, and what
// each key of any entry (and a few keys of none) finds.
struct TableState {
    // Each entry as describe prints it, in array order.
    std::vector<std::string> entries;
    // Every probed key mapped to the description of what it finds.
    std::map<std::string, std::string> found;
    int keys = 0;
    int size = 0;
    int errors = 0;
    // Defaulted comparison; the test below compares field by field instead, to name the differing
    // part.
    bool operator==(const TableState&) const = default;
};

// Prints the index into style_entries, the category name, the word and the category whose handler
// the entry holds. If several rows share a handler, the last row's name is printed. "?" means no
// row has that handler.
std::string describe(const StyleEntry* entry)
{
    if (entry == nullptr)
        return "(none)";
    std::string handler = "?";
    for (const Category* row = category_table; row->category_name != nullptr; ++row) {
        if (row->handler == entry->handler)
            handler = row->category_name;
    }
    // The pointer difference is only meaningful because every entry described lies inside
    // style_entries.
    return std::to_string(entry - style_entries) + " " + entry->category_name + " " +
           entry->command_word + " " + handler;
}

TableState table_state()
{
    TableState state;
    // Fixed probes for empty, one-sign, near-miss and unknown keys, plus (below) the key of every
    // entry. The set drops duplicate keys.
    std::set<std::string> keys = {"", "\\", "@", "\\nosuch", "\\sectio", "\\sectionx", "itemize"};
    for (int i = 0; i < style_entry_count; ++i) {
        state.entries.push_back(describe(&style_entries[i]));
        keys.insert(std::string(command_key(style_entries[i].command_word)));
    }
    for (const std::string& key : keys)
        state.found[key] = describe(lookup_command(key));
    state.keys = command_table_key_count();
    state.size = command_table_size();
    state.errors = error_count;
    return state;
}

// The built-in vocabulary is read while the program is compiled. Whatever
// comes before or after it, the tables must be exactly those that reading the
// built-in lines at run time, as a style file, gives.
TEST_F(StyleTable, BuiltinTablesHoldWhatReadingTheLinesGives)
{
    // The style file mixes in a category that does not exist ("nosuch"), a word with a pattern,
    // "@*" next to "@", and "\\listing" refiled. Any diagnostics are compared along with the
    // tables.
    const std::vector<std::string> style_file = {
        "standalone : \\section \\listing \\newword itemize",
        "default : \\chapter @code enumerate",
        "verb : \\section[]{} @* @",
        "nosuch : \\x",
        "footnote : \\listing",
    };
    struct Case {
        const char* name;
        std::vector<std::string> before;   // lines read before the built-in ones
        std::vector<std::string> after;    // and after them
    };
    // The third case files entries before the built-in lines, so those must keep their places
    // ahead of the built-in ones either way.
    const Case cases[] = {
        {"built-in lines alone", {}, {}},
        {"a style file after them", {}, style_file},
        {"entries before them", {"chapter : \\foo \\section", "list : \\listing"}, style_file},
    };
    for (const Case& c : cases) {
        // Each load restarts from the reset state by calling SetUp, so the two loadings in one
        // case cannot see each other.
        auto load = [&](bool builtin_as_compiled) {
            SetUp();
            testing::internal::CaptureStderr();
            for (const std::string& line : c.before)
                parse(line);
            if (builtin_as_compiled)
                load_builtin_styles();
            else
                parse_builtin_lines(61);
            make_hash_table();
            TableState first = table_state();
            for (const std::string& line : c.after)
                parse(line);
            make_hash_table();
            TableState state = table_state();
            std::string reported = testing::internal::GetCapturedStderr();
            // Captured stderr and the key count and size after the built-in lines are stored as
            // extra entries. That way one comparison also covers diagnostics and the first build.
            state.entries.push_back(reported);
            state.entries.push_back(std::to_string(first.keys) + " " + std::to_string(first.size));
            return state;
        };
        // Which loading runs first does not matter, since each one starts with SetUp.
        TableState read_at_run_time = load(false);
        TableState compiled = load(true);
        EXPECT_EQ(compiled.entries, read_at_run_time.entries) << c.name;
        EXPECT_EQ(compiled.found, read_at_run_time.found) << c.name;
        EXPECT_EQ(compiled.keys, read_at_run_time.keys) << c.name;
        EXPECT_EQ(compiled.size, read_at_run_time.size) << c.name;
        EXPECT_EQ(compiled.errors, read_at_run_time.errors) << c.name;
    }
}

// Loadings in one process, as runs make them, each after the reset of the
// last: none sees anything of the one before, whatever storage is reused.
TEST_F(StyleTable, NothingOfOneLoadingIsLeftForTheNext)
{
    // Enough words to move the entry array and to fill more than one block of words.
    std::string many = "list :";
    // Word i is "\\w" followed by 1 + i % 30 copies of the letter 'a' + i % 26. For example
    // "\\wzzzz" needs i % 30 == 3 and i % 26 == 25, first met at i = 363.
    for (int i = 0; i < 900; ++i)
        many += " \\w" + std::string(1 + i % 30, static_cast<char>('a' + i % 26));
    for (int run = 0; run < 4; ++run) {
        // Even runs load the style file and odd runs load only the built-in lines, so each odd run
        // checks that the run before it left nothing behind.
        bool with_style_file = run % 2 == 0;
        load_builtin_styles();
        if (with_style_file) {
            parse("standalone : \\section \\newword");
            parse(many);
        }
        make_hash_table();
        // 798 built-in entries, plus 2 from the first line and 900 from the long line.
        EXPECT_EQ(style_entry_count, with_style_file ? 798 + 2 + 900 : 798) << run;
        // The built-in "\\section" is a chapter word until the style file's later standalone entry
        // replaces it.
        EXPECT_EQ(category_of("\\section"), with_style_file ? "standalone" : "chapter") << run;
        EXPECT_EQ(category_of("\\newword"), with_style_file ? "standalone" : "(none)") << run;
        EXPECT_EQ(category_of("\\wzzzz"), with_style_file ? "list" : "(none)") << run;
        if (with_style_file) {
            EXPECT_STREQ(lookup_command("\\newword")->command_word, "\\newword");
            EXPECT_STREQ(lookup_command("\\wzzzz")->command_word, "\\wzzzz");
        }
        // Holds in both kinds of run.
        EXPECT_STREQ(lookup_command("\\listing")->command_word, "\\listing");
        // \newword, and the 390 different words among the 900 (390 is the
        // least common multiple of their 30 lengths and 26 letters).
        EXPECT_EQ(command_table_key_count(), with_style_file ? 790 + 1 + 390 : 790) << run;
        // Frees both the entry array and the command table, and zeroes the count and capacity.
        reset_style_tables();
        EXPECT_EQ(style_entries, nullptr);
        EXPECT_EQ(style_entry_count, 0);
        EXPECT_EQ(style_entry_capacity, 0);
        EXPECT_EQ(lookup_command("\\section"), nullptr);
    }
}

// Without a new make_hash_table, lookups see the table as it was built.
TEST_F(StyleTable, EntriesAddedAfterTheTableWaitForTheNextBuild)
{
    // Loading the built-in styles fills the entries but builds no command table.
    load_builtin_styles();
    EXPECT_EQ(lookup_command("\\section"), nullptr);
    make_hash_table();
    // Parsed after the build, so until the next make_hash_table the old table answers.
    parse("standalone : \\section \\newword");
    EXPECT_EQ(category_of("\\section"), "chapter");
    EXPECT_EQ(category_of("\\newword"), "(none)");
    make_hash_table();
    EXPECT_EQ(category_of("\\section"), "standalone");
    EXPECT_EQ(category_of("\\newword"), "standalone");
    free_command_table();
    EXPECT_EQ(lookup_command("\\section"), nullptr);
    EXPECT_EQ(command_table_size(), 0);
    EXPECT_EQ(command_table_key_count(), 0);
}

// All 61 lines give 798 entries under 790 keys. The table size is next_prime(798 / 8 * 10 + 10) =
// 1009, and the line list ends with a null pointer.
TEST_F(StyleTable, AllSixtyOneLinesGive798EntriesUnder790Keys)
{
    testing::internal::CaptureStderr();
    load_builtin_styles();
    make_hash_table();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error_count, 0);
    EXPECT_EQ(style_entry_count, 798);
    EXPECT_EQ(command_table_key_count(), 790);
    EXPECT_EQ(command_table_size(), 1009);
    EXPECT_EQ(builtin_style_lines[61], nullptr);

    // The blocks of the last line are verbatim, also those listed as environments before.
    for (std::string_view block : {"@smallexample", "@smalllisp", "@display", "@smalldisplay",
                                   "@format", "@smallformat", "@flushleft", "@flushright",
                                   "@verbatim", "@tex"}) {
        // Each of these words comes last in the built-in lines, so its verbatim entry replaces any
        // earlier environment entry.
        ASSERT_NE(lookup_command(block), nullptr) << block;
        EXPECT_EQ(lookup_command(block)->handler, &do_verbatim) << block;
    }
    EXPECT_EQ(category_of("@example"), "verbatim");
    EXPECT_EQ(category_of("@quotation"), "environment");
}

// Each key must find an entry whose word equals the key, so none of these words carries a pattern.
// The pairs that differ only in case show that case is significant in keys.
TEST_F(StyleTable, NotableBuiltinCommands)
{
    load_builtin_styles();
    make_hash_table();
    struct Case {
        std::string_view key, category;
        Handler handler;
    };
    const Case cases[] = {
        {"\\section", "chapter", do_chapter},
        {"@code", "default", do_default},
        {"\\verbatim", "verb", do_verb},
        {"\\path", "verb", do_verb},
        {"\\verb", "verb", do_verb},
        {"\\magnifiction", "newline-before", do_newline_before},
        {"\\Runinitem", "standalone", do_standalone},
        {"\\runinitem", "list-item", do_list_item},
        {"\\PageSpan", "newline-before", do_newline_before},
        {"\\Pagespan", "newline-before", do_newline_before},
        {"\\makelistFigures", "standalone", do_standalone},
        {"\\makelistfigures", "standalone", do_standalone},
        {"\\bgroup", "environment", do_environment},
        {"\\endgroup", "environment", do_environment},
        {"\\endroster", "list", do_list},
        {"\\cite", "cite", do_cite},
        {"@cite", "cite", do_cite},
        {"\\footnote", "footnote", do_footnote},
        {"\\index", "index", do_index},
        {"\\kill", "newline-after", do_newline_after},
        {"@chapter", "chapter-line", do_chapter_line},
        {"@kbd", "command-argument", do_command_argument},
        {"@node", "command-line", do_command_line},
        {"@c", "comment", do_comment},
        {"@end", "environment", do_environment},
        {"@itemize", "list", do_list},
        {"@item", "list-item", do_list_item},
        {"@menu", "verbatim", do_verbatim},
    };
    for (const Case& c : cases) {
        const StyleEntry* entry = lookup_command(c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_EQ(entry->category_name, c.category) << c.key;
        EXPECT_EQ(entry->handler, c.handler) << c.key;
        EXPECT_EQ(entry->command_word, c.key) << c.key;
    }
    // Neither token is a built-in word.
    EXPECT_EQ(lookup_command("\\magnification"), nullptr);
    EXPECT_EQ(lookup_command("\\begin"), nullptr);

    // "@*" is filed under "@", so its own token finds nothing.
    EXPECT_EQ(lookup_command("@*"), nullptr);
    ASSERT_NE(lookup_command("@"), nullptr);
    EXPECT_STREQ(lookup_command("@")->command_word, "@*");
    EXPECT_EQ(lookup_command("@")->handler, &do_newline_after);

    // \listing stands in lines 16 and 41; the later entry is the one found.
    std::vector<const StyleEntry*> listings;
    // Collects every entry whose word is "\\listing", in array order.
    for (int i = 0; i < style_entry_count; ++i) {
        if (std::string_view(style_entries[i].command_word) == "\\listing")
            listings.push_back(&style_entries[i]);
    }
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_EQ(lookup_command("\\listing"), listings[1]);
}

// Every word, looked up by its key, must find an entry with that same word. So different words
// never share a key, and the 790 distinct words match the 790 keys.
TEST_F(StyleTable, EveryBuiltinWordIsFoundAsItself)
{
    load_builtin_styles();
    make_hash_table();
    std::set<std::string> seen;
    for (int i = 0; i < style_entry_count; ++i) {
        std::string word = style_entries[i].command_word;
        const StyleEntry* entry = lookup_command(command_key(word));
        ASSERT_NE(entry, nullptr) << word;
        EXPECT_EQ(std::string(entry->command_word), word);
        seen.insert(word);
    }
    EXPECT_EQ(seen.size(), 790u);
}

// Each setting is first given a value other than the one loading must leave, so the checks below
// fail unless load_builtin_styles sets them.
TEST_F(StyleTable, StartUpSettings)
{
    banner_enabled = 0;
    error_count = 3;
    argument_index = 5;
    after_token_hook = pattern_hook;
    load_builtin_styles();
    EXPECT_EQ(banner_enabled, 1);
    EXPECT_EQ(error_count, 0);
    EXPECT_EQ(argument_index, 0);
    EXPECT_EQ(after_token_hook, &idle_hook);
    std::string marked;
    // Collecting marks in byte order gives a string that can be compared exactly.
    for (int c = 0; c < 256; ++c) {
        if (break_characters[c])
            marked += static_cast<char>(c);
    }
    EXPECT_EQ(marked, " (<[{");
}

} // namespace
