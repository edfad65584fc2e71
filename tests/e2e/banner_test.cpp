// The comment banner at the head of the output, end to end.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

// The output cut into lines at CR LF; a line end of any other form fails the test.
std::vector<std::string> output_lines(const std::string& out)
{
    // Each piece up to a CR LF becomes one line; a trailing piece without one is still kept as a
    // line, so the line counts below see it and the recorded failure names it.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "output does not end in CR LF: " << out;
            lines.push_back(out.substr(start));
            break;
        }
        lines.push_back(out.substr(start, end - start));
        // Skips both characters of the CR LF. Output that ends in CR LF stops the loop with start
        // equal to the size, so no empty last line is added: "a\r\n\r\nb\r\n" gives "a", "", "b".
        start = end + 2;
    }
    return lines;
}

const std::string credit_line = "%%% Prettyprinted by quillfold lex version 0.00 [12-Jun-1995]";

// The date line: "%%% on " and the 24-character local date and time, which
// must be the time of the run (within a generous margin for a slow machine).
void expect_date_line(const std::string& line)
{
    // The pattern checks only the shape of the date; the values are checked by parsing it below.
    static const std::regex form(
        "%%% on (Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    ASSERT_TRUE(std::regex_match(line, form)) << line;
    // Drops "%%% on " (7 characters), leaving the 24-character date and time.
    std::string date = line.substr(7);
    ASSERT_EQ(date.size(), 24u);

    std::tm when{};
    ASSERT_NE(strptime(date.c_str(), "%a %b %d %H:%M:%S %Y", &when), nullptr) << date;
    // Lets mktime decide whether daylight saving time applies, so a date shown in summer time is
    // not read an hour off.
    when.tm_isdst = -1;
    std::time_t shown = std::mktime(&when);
    std::time_t now = std::time(nullptr);
    EXPECT_LE(std::abs(static_cast<long long>(now - shown)), 300) << date;

    // The day name belongs to the date shown.
    std::tm check{};
    // The weekday is worked out again from the parsed time, since the pattern accepts any day name
    // with any date.
    localtime_r(&shown, &check);
    char day[8];
    std::strftime(day, sizeof day, "%a", &check);
    EXPECT_EQ(date.substr(0, 3), day);
}

} // namespace

TEST(Banner, StandardInputHasNoFileNameLine)
{
    // Standard input gives no file-name line: mode line, credit, date, the empty line, then the
    // text, five lines in all.
    RunResult r = run_quillfold({}, {}, "text\n");
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "%%% -*-TeX-*-");
    EXPECT_EQ(lines[1], credit_line);
    expect_date_line(lines[2]);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "text");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Banner, NamesTheFirstInputFile)
{
    // A named input file adds "%%% a.tex" straight after the mode line, making six lines.
    RunResult r = run_quillfold({"a.tex"}, {{"a.tex", "text\n"}});
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "%%% -*-TeX-*-");
    EXPECT_EQ(lines[1], "%%% a.tex");
    EXPECT_EQ(lines[2], credit_line);
    expect_date_line(lines[3]);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "text");
    EXPECT_EQ(r.status, 0);
}

TEST(Banner, ModeNameFromOptionUnchanged)
{
    // The -e value is copied into the mode line as it stands, blanks and brackets included.
    RunResult r = run_quillfold({"-e", "LaTeX [x] {y}"}, {}, "text\n");
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "%%% -*-LaTeX [x] {y}-*-");
}

TEST(Banner, ModeOptionWithoutValueLeavesAnEmptyModeName)
{
    // A trailing -e with no value is not an error: the mode name is empty and the status stays 0.
    RunResult r = run_quillfold({"-e"}, {}, "text\n");
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "%%% -*--*-");
    EXPECT_EQ(lines[1], credit_line);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Banner, TexinfoModeNamesTexinfo)
{
    // -@ gives the texinfo mode name even though -e TeX follows it.
    RunResult r = run_quillfold({"-@", "-e", "TeX"}, {}, "text\n");
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "%%% -*-texinfo-*-");
}

TEST(Banner, LongFileNameWithBlanksStaysOnOneLine)
{
    std::string name = "a name with blanks [and brackets] {and braces} (and parentheses)";
    // The name grows past 150 characters, far beyond the width of 16, yet its banner line must not
    // be broken.
    while (name.size() < 150)
        name += " and more words";
    RunResult r = run_quillfold({"-w", "16", "-f", name}, {}, "text\n");
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "%%% -*-TeX-*-");
    EXPECT_EQ(lines[1], "%%% " + name);
    EXPECT_EQ(lines[2], credit_line);
    expect_date_line(lines[3]);
}

TEST(Banner, FileNameOptionReplacedByTheFirstFile)
{
    // The first input file's name replaces the one given with -f.
    RunResult r = run_quillfold({"-f", "shown.tex", "a.tex"}, {{"a.tex", "text\n"}});
    std::vector<std::string> lines = output_lines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "%%% a.tex");
}

TEST(Banner, NoBannerOption)
{
    // Each of the three spellings turns the banner off, leaving only the text with its CR LF.
    for (const char* option : {"-n", "-N", "/n"}) {
        RunResult r = run_quillfold({option}, {}, "text\n");
        EXPECT_EQ(r.out, crlf("text\n")) << option;
        EXPECT_EQ(r.status, 0) << option;
    }
}
