// Style lines and style files: what a line adds and what it reports.
#include "driver/settings.h"
#include "format/format.h"
#include "style/style.h"
#include "unit/style_state_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// TearDown runs the base fixture's TearDown first and then removes the scratch folder, but only if
// write_file made one.
class StyleFile : public StyleStateTest {
protected:
    void TearDown() override
    {
        StyleStateTest::TearDown();
        if (!scratch.empty())
            std::filesystem::remove_all(scratch);
    }

    // Every entry added so far, as "category word".
    static std::vector<std::string> entries()
    {
        // Walks the entries from index 0 up to the count, so the list keeps the order in which the
        // lines added them.
        std::vector<std::string> list;
        for (int i = 0; i < style_entry_count; ++i)
            list.push_back(std::string(style_entries[i].category_name) + " " +
                           style_entries[i].command_word);
        return list;
    }

    // Parses one line as line 7 of "s.ini" and returns what it reported.
    static std::string parse(std::string line)
    {
        // parse takes the line by value because parse_style_line takes a non-const pointer. It
        // works on this copy and never on the case's literal. The name "s.ini" and number 7 show
        // up after "in" in every "expected style" report.
        testing::internal::CaptureStderr();
        parse_style_line("s.ini", 7, line.data());
        return testing::internal::GetCapturedStderr();
    }

    // Writes a style file into a scratch folder of this test and returns its path.
    std::string write_file(const std::string& name, const std::string& bytes)
    {
        // The folder is made on the first write only and is named by process id and test name, so
        // runs and tests do not share files.
        if (scratch.empty()) {
            scratch = std::filesystem::temp_directory_path() /
                      ("quillfold-style-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(scratch);
        }
        std::string path = (scratch / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    std::filesystem::path scratch;
};

// The location at the front is t.tex:1, not the style file. The style file's name, line number and
// line follow after "in".
const std::string expected_style = "t.tex:1:expected style : name name ... in s.ini:7:";

// The colon may stand alone or touch the category, but not the command word. Reading a word stops
// at a character that is not a letter: "\foo2bar" gives "\foo" and "bar", and "&" ends the line's
// words. A "%" cuts the line, so the report shows only "chapter". A category with no words, a lone
// word with no leading blank, and blank or comment lines add nothing and report nothing.
TEST_F(StyleFile, LineForms)
{
    struct Case {
        const char* line;
        std::vector<std::string> added;
        std::string reported;
    };
    const Case cases[] = {
        {"chapter : \\chapter \\section", {"chapter \\chapter", "chapter \\section"}, ""},
        {"chapter: \\chapter \\section", {"chapter \\chapter", "chapter \\section"}, ""},
        {"chapter:\\chapter \\section", {"chapter \\chapter", "chapter \\section"}, ""},
        {" \t chapter\t:\t\\chapter\t\\section \t\r\n", {"chapter \\chapter", "chapter \\section"}, ""},
        {"verb: \\path \\verb", {"verb \\path", "verb \\verb"}, ""},
        // ":\path" is one word, so no separator.
        {"verb :\\path \\verb", {}, expected_style + "verb :\\path \\verb\n"},
        {"chapter", {}, expected_style + "chapter\n"},
        {"chapter \\foo", {}, expected_style + "chapter \\foo\n"},
        {"chapter :", {}, ""},
        {"chapter = \\foo", {}, expected_style + "chapter = \\foo\n"},
        {"chapter :: \\foo", {}, expected_style + "chapter :: \\foo\n"},
        {"\\foo : \\bar", {}, expected_style + "\\foo : \\bar\n"},
        {"standalone : \\foo &bar \\baz", {"standalone \\foo"}, ""},
        {"standalone : \\foo2bar", {"standalone \\foo", "standalone bar"}, ""},
        {"standalone : \\a.b-c", {"standalone \\a", "standalone b", "standalone c"}, ""},
        {"standalone : \\foo%\\bar", {"standalone \\foo"}, ""},
        {"chapter % : \\foo", {}, expected_style + "chapter\n"},
        {"chapter : \\section*[]{} eqnarray* @*", {"chapter \\section*[]{}", "chapter eqnarray*", "chapter @*"}, ""},
        {"x", {}, ""},
        {"x   \r\n", {}, ""},
        {" x", {}, expected_style + " x\n"},
        {"", {}, ""},
        {"\n", {}, ""},
        {"    \t  \n", {}, ""},
        {"% only a comment", {}, ""},
        {"default : \\foo bar", {"default \\foo", "default bar"}, ""},
    };
    for (const Case& c : cases) {
        // Runs the fixture's SetUp again for each case, so the entry list and error count are
        // checked against a fresh start.
        SetUp();
        std::string reported = parse(c.line);
        EXPECT_EQ(entries(), c.added) << c.line;
        EXPECT_EQ(reported, c.reported) << c.line;
        // Each case reports at most one line, and each report counts as one error.
        EXPECT_EQ(error_count, c.reported.empty() ? 0 : 1) << c.line;
    }
}

// Each word under an unknown category gets its own report, which gives three errors for three
// words. Category names are matched with case, so "Chapter" is unknown, and nothing is added.
TEST_F(StyleFile, UnknownCategoryIsReportedPerWord)
{
    EXPECT_EQ(parse("nosuch : \\a \\b"),
              "t.tex:1:unrecognized style nosuch command \\a in style file: ignored\n"
              "t.tex:1:unrecognized style nosuch command \\b in style file: ignored\n");
    EXPECT_EQ(parse("Chapter : \\a"),
              "t.tex:1:unrecognized style Chapter command \\a in style file: ignored\n");
    EXPECT_EQ(style_entry_count, 0);
    EXPECT_EQ(error_count, 3);
}

// Each part of a report has its own limit: category and word are cut to 39 characters, the quoted
// line to 255 and the file name to 80. For example, a 50-character category shows its first 39.
TEST_F(StyleFile, DiagnosticsKeepTheirPrecisionLimits)
{
    std::string long_category(50, 'c');
    std::string long_word = "\\" + std::string(50, 'w');
    EXPECT_EQ(parse(long_category + " : " + long_word),
              "t.tex:1:unrecognized style " + long_category.substr(0, 39) + " command " +
                  long_word.substr(0, 39) + " in style file: ignored\n");

    std::string long_line = "chapter " + std::string(300, 'x');
    EXPECT_EQ(parse(long_line), expected_style + long_line.substr(0, 255) + "\n");

    std::string long_name(100, 'n');
    std::string line = "chapter";
    testing::internal::CaptureStderr();
    parse_style_line(long_name.c_str(), 12, line.data());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.tex:1:expected style : name name ... in " + long_name.substr(0, 80) +
                  ":12:chapter\n");
}

TEST_F(StyleFile, FileLinesAreNumberedFromOne)
{
    std::string path = write_file("a.ini", "% my styles\n"
                                           "chapter : \\part\n"
                                           "\n"
                                           "bogus\n"
                                           "list : \\steps\n");
    testing::internal::CaptureStderr();
    read_style_file(path.c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.tex:1:expected style : name name ... in " + path + ":4:bogus\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"chapter \\part", "list \\steps"}));
}

TEST_F(StyleFile, LongLinesAreReadInPiecesCountedAsLines)
{
    // The first read takes 2049 characters: the command, then blanks. The rest
    // of the line ("    \two") is a piece of its own, line 2, which starts with
    // no category; the next physical line is therefore line 3.
    std::string first = "standalone : \\one";
    // "standalone : \one" has 17 characters, so 2032 blanks follow it. That fills the first read
    // exactly and leaves "    \two" for the next one.
    first += std::string(2049 - first.size(), ' ');
    std::string path = write_file("long.ini", first + "    \\two\nbogus\n");
    testing::internal::CaptureStderr();
    read_style_file(path.c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.tex:1:expected style : name name ... in " + path + ":2:    \\two\n"
              "t.tex:1:expected style : name name ... in " + path + ":3:bogus\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"standalone \\one"});
}

// The CR LF on the first line is trimmed, and the last line is parsed even though no line end
// follows it.
TEST_F(StyleFile, LastLineWithoutLineEndCounts)
{
    std::string path = write_file("b.ini", "chapter : \\a\r\nverb : \\b");
    read_style_file(path.c_str(), 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"chapter \\a", "verb \\b"}));
    EXPECT_EQ(error_count, 0);
}

// The second argument decides whether an open failure is reported: 0 stays silent and 1 reports. A
// folder fails the same way as a missing file. The error count is checked before the long-name
// case, so it covers only the two reports. In that case the name is cut to 255 characters.
TEST_F(StyleFile, MissingFileIsReportedOnlyWhenNamed)
{
    write_file("c.ini", "");
    std::string missing = (scratch / "nope.ini").string();
    testing::internal::CaptureStderr();
    read_style_file(missing.c_str(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    read_style_file(missing.c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.tex:1:unable to open style file " + missing + "\n");
    // A folder is no style file.
    testing::internal::CaptureStderr();
    read_style_file(scratch.string().c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.tex:1:unable to open style file " + scratch.string() + "\n");
    EXPECT_EQ(error_count, 2);

    std::string long_name(300, 'm');
    testing::internal::CaptureStderr();
    read_style_file(long_name.c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "t.tex:1:unable to open style file " + long_name.substr(0, 255) + "\n");
}

// The style file's entries come after the built-in ones. Once the table is hashed again, \section
// and \author are found under the file's categories. itemize, also listed under default, is still
// found with do_environment as its handler. make_hash_table must come after the read, or the
// lookups would not see the file.
TEST_F(StyleFile, StyleFileMovesABuiltinCommand)
{
    load_builtin_styles();
    std::string path = write_file("d.ini", "standalone : \\section\ndefault : \\author itemize\n");
    read_style_file(path.c_str(), 1);
    make_hash_table();
    EXPECT_STREQ(lookup_command("\\section")->category_name, "standalone");
    EXPECT_STREQ(lookup_command("\\author")->category_name, "default");
    EXPECT_EQ(lookup_command("itemize")->handler, &do_environment);
}

} // namespace
