// The user's documentation stays true to the program: the options that README.md
// and the manual page describe, and the README's before-and-after example.
#include "driver/driver.h"
#include "driver/settings.h"
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string source_dir = QUILLFOLD_SOURCE_DIR;

// The usage summary exactly as the program prints it.
std::string usage_summary()
{
    static char name[] = "quillfold";
    static char* vector[] = {name, nullptr};
    int saved_count = argument_count;
    char** saved_vector = argument_vector;
    int saved_pending = usage_pending;
    argument_count = 1;
    argument_vector = vector;
    usage_pending = 1;
    ::testing::internal::CaptureStderr();
    usage();
    std::string text = ::testing::internal::GetCapturedStderr();
    argument_count = saved_count;
    argument_vector = saved_vector;
    usage_pending = saved_pending;
    return text;
}

// The option characters that the usage summary names, as "[-x" anywhere in it.
std::set<char> usage_options()
{
    std::set<char> options;
    std::string text = usage_summary();
    static const std::regex option("\\[-(.)");
    for (std::sregex_iterator i(text.begin(), text.end(), option), end; i != end; ++i)
        options.insert((*i)[1].str()[0]);
    return options;
}

// The part of text from the line start_marker to the next line that begins with next_marker.
std::string section(const std::string& text, const std::string& start_marker, const std::string& next_marker)
{
    std::size_t start = text.find("\n" + start_marker + "\n");
    if (start == std::string::npos)
        return "";
    start += start_marker.size() + 2;
    std::size_t end = text.find("\n" + next_marker, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Adds one option character to a list, failing the test on a second mention.
void add_option(std::set<char>& options, char name, const char* where)
{
    EXPECT_TRUE(options.insert(name).second) << where << " describes -" << name << " twice";
}

// Options described in README.md: the table rows of its Options section that
// begin with an option in code form, such as "| `-w nnn` | ...".
std::set<char> readme_options()
{
    std::string options_part = section(read_file(source_dir + "/README.md"), "## Options", "## ");
    std::set<char> options;
    for (const std::string& line : split_lines(options_part)) {
        if (line.rfind("| `-", 0) == 0)
            add_option(options, line[4], "README.md");
    }
    return options;
}

// Options described in the manual page: the tag line after each .TP of its OPTIONS section.
std::set<char> manual_options()
{
    std::string options_part = section(read_file(source_dir + "/quillfold.1"), ".SH OPTIONS", ".SH ");
    std::vector<std::string> lines = split_lines(options_part);
    std::set<char> options;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(".TP", 0) != 0)
            continue;
        static const std::regex tag("^\\.BI? \\\\-(.).*");
        std::smatch match;
        if (std::regex_match(lines[i + 1], match, tag))
            add_option(options, match[1].str()[0], "quillfold.1");
    }
    return options;
}

// The contents of the fenced blocks of text that open with the given fence line.
std::vector<std::string> fenced_blocks(const std::string& text, const std::string& fence)
{
    std::vector<std::string> blocks;
    std::size_t at = 0;
    while ((at = text.find(fence + "\n", at)) != std::string::npos) {
        std::size_t start = at + fence.size() + 1;
        std::size_t end = text.find("```\n", start);
        if (end == std::string::npos)
            break;
        blocks.push_back(text.substr(start, end - start));
        at = end;
    }
    return blocks;
}

// The contents of the manual page's .nf/.fi blocks, with roff's \e read as a backslash.
std::vector<std::string> manual_examples()
{
    std::string page = read_file(source_dir + "/quillfold.1");
    std::vector<std::string> blocks;
    std::size_t at = 0;
    while ((at = page.find("\n.nf\n", at)) != std::string::npos) {
        std::size_t start = at + 5;
        std::size_t end = page.find("\n.fi\n", start);
        if (end == std::string::npos)
            break;
        std::string block = page.substr(start, end + 1 - start);
        std::string plain;
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block[i] == '\\' && i + 1 < block.size() && block[i + 1] == 'e') {
                plain += '\\';
                ++i;
            } else {
                plain += block[i];
            }
        }
        blocks.push_back(plain);
        at = end;
    }
    return blocks;
}

// Every match of pattern's first group in text.
std::set<std::string> matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (std::sregex_iterator i(text.begin(), text.end(), pattern), end; i != end; ++i)
        found.insert((*i)[1].str());
    return found;
}

} // namespace

TEST(Documentation, ReadmeAndManualDescribeExactlyTheLongOptionsOfTheHelp)
{
    RunResult help = run_quillfold({"--help"});
    ASSERT_EQ(help.status, 0);
    std::set<std::string> listed = matches(help.out, std::regex("\n  (--[a-z-]+)[ =\n]"));
    EXPECT_EQ(listed, (std::set<std::string>{"--check", "--diff", "--help", "--line-ends", "--verify", "--version",
                                             "--write"}));

    // README: the "- `--word`:" (or "- `--word=...`:") items of its Long options section.
    std::string readme = section(read_file(source_dir + "/README.md"), "### Long options", "## ");
    EXPECT_EQ(matches(readme, std::regex("\n- `(--[a-z-]+)[`=]")), listed);
    // Manual page: the ".B \-\-word" (".BI \-\-word= value") tags of its LONG OPTIONS section.
    std::string manual = section(read_file(source_dir + "/quillfold.1"), ".SH LONG OPTIONS", ".SH ");
    std::set<std::string> tagged;
    for (std::string tag : matches(manual, std::regex(R"(\n\.TP\n\.BI? (\\-\\-[a-z\\-]+)[=\n])"))) {
        std::erase(tag, '\\');
        tagged.insert(tag);
    }
    EXPECT_EQ(tagged, listed);
}

TEST(Documentation, ReadmeAndManualDescribeExactlyTheOptions)
{
    // Every option of the usage summary, and -q, which the summary leaves out
    // but which users need to know.
    std::set<char> expected = usage_options();
    ASSERT_EQ(expected.size(), 16u);
    expected.insert('q');

    EXPECT_EQ(readme_options(), expected);
    EXPECT_EQ(manual_options(), expected);
}

TEST(Documentation, ReadmeExampleIsWhatTheProgramWrites)
{
    std::string readme = read_file(source_dir + "/README.md");
    std::string what = section(readme, "## What it does", "## ");
    std::vector<std::string> before = fenced_blocks(what, "```tex");
    std::vector<std::string> after = fenced_blocks(what, "```text");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);

    RunResult r = run_quillfold({"-n", "before.tex"}, {{"before.tex", before[0]}});
    EXPECT_EQ(r.out, crlf(after[0]));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    // The manual page shows the same example.
    std::vector<std::string> manual = manual_examples();
    ASSERT_GE(manual.size(), 2u);
    EXPECT_EQ(manual[0], before[0]);
    EXPECT_EQ(manual[1], after[0]);
}
