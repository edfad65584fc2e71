// Command-line options end to end: where they act, their values and limits,
// their messages, and the texts they print.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// The usage summary as the program must print it, argument 0 first.
std::string usage_for(const std::string& argument0)
{
    // The summary is compared byte for byte with what the program writes to standard error, so
    // every tab, blank and line end here must match it exactly; it is used without crlf, so the
    // diagnostic stream keeps plain line ends.
    return argument0 +
           " [-?] [-@] [-a] [-c] [-d] [-e mode] [-f filename] [-h]\n"
           "\t\t[-i nnn] [-m nnn] [-s filename] [-t] [-v] [-w width]\n"
           "\t\t[file(s)]\n"
           "where the options are:\n"
           "\t[-?]          display usage summary\n"
           "\t[-@]          set TeXinfo mode\n"
           "\t[-a]          show author credit\n"
           "\t[-d]          output inline math like display math\n"
           "\t[-e mode]     set Emacs editor mode name\n"
           "\t[-c]          show copyright information\n"
           "\t[-f filename] set output filename in comment banner\n"
           "\t[-h]          display usage summary\n"
           "\t[-i nnn]      set indentation to nnn spaces per level\n"
           "\t[-l filename] set error log filename\n"
           "\t[-m nnn]      set math conversions\n"
           "\t              nnn = sum of:\n"
           "\t               1\tinline math  -> $...$\n"
           "\t               2\tinline math  -> \\(...\\)\n"
           "\t               4\tinline math  -> \\begin{math}...\\end{math}\n"
           "\t               8\tdisplay math -> $$...$$\n"
           "\t              16\tdisplay math -> \\[...\\]\n"
           "\t              32\tdisplay math -> \\begin{displaymath}...\\end{displaymath}\n"
           "\t[-n]          no comment banner\n"
           "\t[-s filename] set style filename\n"
           "\t[-t]          copy tabular environments verbatim\n"
           "\t[-v]          show version number\n"
           "\t[-w nnn]      set output line width to nnn\n";
}

// Built once from QUILLFOLD_EXE, the same argument 0 the runs pass, so the first word of the
// summary matches what the program prints.
const std::string usage_text = usage_for(QUILLFOLD_EXE);

// "word01 word02 ... wordNN": words of six characters, so that the place of
// every line break follows from the width alone.
std::string words(int first, int last)
{
    // Each word is six characters and words are joined by one blank, so n words fill 7n-1 columns:
    // 10 words take 69 columns and 11 take 76, so width 72 breaks after word10.
    std::string text;
    for (int i = first; i <= last; ++i) {
        if (!text.empty())
            text += ' ';
        // The "word0" prefix keeps numbers 1 to 9 at six characters (word07); from 10 up to 99
        // "word" plus two digits is also six.
        text += (i < 10 ? "word0" : "word") + std::to_string(i);
    }
    return text;
}

// A regular expression, not literal text, so it must be used with regex_match against the whole
// stream; the compile line accepts any month name, two-digit day, four-digit year, time, and two
// blank-free runs joined by '@'.
const std::string version_pattern =
    "TeX prettyprinter quillfold version 0.00\n"
    "Compiled on (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-3][0-9] [0-9]{4} "
    "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] by [^@\n ]+@[^@\n ]+\n";

// An environment whose body shows the indentation step.
const std::string centered = "\\begin{center}\nx\n\\end{center}\n";

// Formatted output ends its lines with CR LF, so the expected text is passed through crlf; blanks
// is the indentation step the run should show before "x".
std::string centered_with_indent(int blanks)
{
    return crlf("\\begin{center}\n" + std::string(blanks, ' ') + "x\n\\end{center}\n");
}

// With no options this becomes "$ x $", a blank line, then "$$", "    y", "$$", so each math test
// checks one inline and one display conversion.
const std::string math_input = "$x$\n\n$$ y $$\n";

} // namespace

// ---- Where options act ----------------------------------------------------

TEST(OptionPlacement, WidthBetweenTwoFilesActsOnTheSecondOnly)
{
    // a.tex is formatted at the default width 72 (10 words, then 2) and b.tex at 60, where 8 words
    // take 55 columns and 9 take 62, so b.tex breaks after word08.
    RunResult r = run_quillfold({"-n", "a.tex", "-w", "60", "b.tex"},
                                {{"a.tex", words(1, 12) + "\n\n"}, {"b.tex", words(1, 12) + "\n"}});
    // The blank line ending a.tex is kept, so the two outputs are separated by one empty line.
    EXPECT_EQ(r.out, crlf(words(1, 10) + "\n" + words(11, 12) + "\n\n" +
                          words(1, 8) + "\n" + words(9, 12) + "\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(OptionPlacement, VersionAfterTheFileIsFormatted)
{
    // The diagnostic about a.tex comes first: -v acts only when a.tex has ended.
    RunResult r = run_quillfold({"-n", "-@", "a.tex", "-v"}, {{"a.tex", "@foo\n"}});
    // With -@ the unknown command is copied unchanged while it is still reported.
    EXPECT_EQ(r.out, crlf("@foo\n"));
    // The report and the version text are matched as one pattern, so their order is checked as
    // well as their content.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("a\\.tex:1:unrecognized TeXinfo command @foo\n" +
                                                   version_pattern)))
        << r.err;
    // -v is no error by itself; the status 1 comes from the unrecognized command.
    EXPECT_EQ(r.status, 1);
}

TEST(OptionPlacement, VersionAloneThenStandardInput)
{
    // With no file name, standard input is formatted after all options are read; -v writes to
    // standard error only and leaves the status at 0.
    RunResult r = run_quillfold({"-n", "-v"}, {}, "text\n");
    EXPECT_EQ(r.out, crlf("text\n"));
    EXPECT_TRUE(std::regex_match(r.err, std::regex(version_pattern))) << r.err;
    EXPECT_EQ(r.status, 0);
}

TEST(OptionPlacement, StyleFileBetweenTwoFilesActsOnTheSecondOnly)
{
    RunResult r = run_quillfold({"-n", "a.tex", "-s", "extra.ini", "b.tex"},
                                {{"a.tex", "x \\foo y\n\n"},
                                 {"b.tex", "x \\foo y\n"},
                                 {"extra.ini", "newline-before : \\foo\n"}});
    // a.tex keeps "\foo" in its line; only b.tex gets the break the style file asks for.
    EXPECT_EQ(r.out, crlf("x \\foo y\n\nx\n\\foo y\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(OptionPlacement, MissingStyleFileIsReportedWithoutUsage)
{
    // No input file is open when -s is read, so the report has an empty file name before ":1:";
    // unlike the value errors, it carries no usage summary, yet the status is still 1.
    RunResult r = run_quillfold({"-n", "-s", "none.ini"}, {}, "x \\foo y\n");
    EXPECT_EQ(r.out, crlf("x \\foo y\n"));
    EXPECT_EQ(r.err, ":1:unable to open style file none.ini\n");
    EXPECT_EQ(r.status, 1);
}

TEST(OptionPlacement, QuietOptionAnywhereSkipsTheDefaultStyleFile)
{
    // qfold.ini is placed in the run folder, where the program looks for its default style file.
    std::vector<std::pair<std::string, std::string>> files = {
        {"a.tex", "x \\foo y\n"}, {"qfold.ini", "newline-before : \\foo\n"}};
    RunResult with_default = run_quillfold({"-n", "a.tex"}, files);
    EXPECT_EQ(with_default.out, crlf("x\n\\foo y\n"));
    // -Q comes after a.tex yet still stops the default style file from being read, so it must take
    // effect before any file is formatted.
    RunResult quiet = run_quillfold({"-n", "a.tex", "-Q"}, files);
    EXPECT_EQ(quiet.out, crlf("x \\foo y\n"));
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.status, 0);
}

TEST(OptionPlacement, FileNameOptionNamesDiagnosticsUntilAFileOpens)
{
    // -f sets the name used in diagnostics, so the report on -x, made before standard input is
    // opened, starts with "shown.tex".
    RunResult r = run_quillfold({"-n", "-f", "shown.tex", "-x"}, {}, "text\n");
    EXPECT_EQ(r.err, "shown.tex:1:unrecognized option [-x] ignored\n" + usage_text);
    EXPECT_EQ(r.status, 1);
}

// ---- Width ------------------------------------------------------------------

TEST(WidthOption, ValuesAreClampedAndReadFromTheStart)
{
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string expected;
    };
    // 10 and 16 break alike, after two words (13 columns; three take 20); 1000 fits 36 words (251
    // columns) but not 37 (258); "72mm" breaks like 72; -W and /w act like -w.
    const Case cases[] = {
        {{"-w", "10"}, words(1, 4) + "\n", words(1, 2) + "\n" + words(3, 4) + "\n"},
        {{"-w", "16"}, words(1, 4) + "\n", words(1, 2) + "\n" + words(3, 4) + "\n"},
        {{"-w", "1000"}, words(1, 37) + "\n", words(1, 36) + "\n" + words(37, 37) + "\n"},
        {{"-w", "72mm"}, words(1, 12) + "\n", words(1, 10) + "\n" + words(11, 12) + "\n"},
        {{"-W", "60"}, words(1, 12) + "\n", words(1, 8) + "\n" + words(9, 12) + "\n"},
        {{"/w", "60"}, words(1, 12) + "\n", words(1, 8) + "\n" + words(9, 12) + "\n"},
    };
    for (const Case& c : cases) {
        // Every run starts with -n so no comment banner is printed and the output holds only the
        // formatted text.
        std::vector<std::string> args = {"-n"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_quillfold(args, {}, c.input);
        // The option and its value are streamed with each failure so the failing case is named.
        EXPECT_EQ(r.out, crlf(c.expected)) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, "") << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, 0) << c.args[0] << " " << c.args[1];
    }
}

TEST(WidthOption, BadOrMissingValueIsReportedAndConsumed)
{
    // The value is consumed even when it is no number: "x" is not opened as
    // a file, "-5" is not taken as an option, and the width stays 72.
    for (const char* value : {"x", "-5", "/x"}) {
        // Twelve words still break after word10, so the width stays at its default of 72 after the
        // bad value.
        RunResult r = run_quillfold({"-n", "-w", value}, {}, words(1, 12) + "\n");
        EXPECT_EQ(r.out, crlf(words(1, 10) + "\n" + words(11, 12) + "\n")) << value;
        EXPECT_EQ(r.err, ":1:-w option missing width value\n" + usage_text) << value;
        EXPECT_EQ(r.status, 1) << value;
    }
    // -w as the last argument has no value at all; the report is the same and standard input is
    // still formatted.
    RunResult last = run_quillfold({"-n", "-w"}, {}, "text\n");
    EXPECT_EQ(last.out, crlf("text\n"));
    EXPECT_EQ(last.err, ":1:-w option missing width value\n" + usage_text);
    EXPECT_EQ(last.status, 1);
}

// ---- Indentation and Texinfo mode --------------------------------------------

TEST(IndentOption, StepIsClampedAndTexinfoModeUndoesIt)
{
    struct Case {
        std::vector<std::string> args;
        int blanks;
    };
    // The default step is 4; 20 is capped at 16, 0 is allowed, and a number beyond any integer
    // type still gives 16 rather than wrapping round.
    const Case cases[] = {
        {{}, 4},
        {{"-i", "2"}, 2},
        {{"-I", "20"}, 16},
        {{"-i", "0"}, 0},
        {{"-i", "99999999999999999999"}, 16},
        // Texinfo mode sets the step to 0 after every option, before or after -@.
        {{"-@", "-i", "4"}, 0},
        {{"-i", "4", "-@"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-n"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The body line "x" is indented by one step, so the number of blanks before it is the step
        // in effect.
        RunResult r = run_quillfold(args, {}, centered);
        EXPECT_EQ(r.out, centered_with_indent(c.blanks)) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    }
}

TEST(IndentOption, BadValueIsReported)
{
    // "-2" is consumed as the value, so it is not taken as an option, and the step stays at the
    // default 4.
    RunResult r = run_quillfold({"-n", "-i", "-2"}, {}, centered);
    EXPECT_EQ(r.out, centered_with_indent(4));
    EXPECT_EQ(r.err, ":1:-i option missing indentation value\n" + usage_text);
    EXPECT_EQ(r.status, 1);
}

TEST(TexinfoOption, ResetAlsoFollowsOptionsThatAreNotRecognized)
{
    // -@ then -i 4: the reset runs after -i. -@ then an unknown option: the
    // reset runs after it as well, and the mode name stays "texinfo".
    RunResult r = run_quillfold({"-@", "-e", "plain", "-z"}, {}, "text\n");
    // Guards the substr below, so a short or empty output fails here instead of being compared
    // piecemeal.
    ASSERT_GE(r.out.size(), 20u);
    // Without -n the banner's first line carries the mode name, and it reads "texinfo" although -e
    // plain came later.
    EXPECT_EQ(r.out.substr(0, r.out.find("\r\n")), "%%% -*-texinfo-*-");
    EXPECT_EQ(r.err, ":1:unrecognized option [-z] ignored\n" + usage_text);
}

// ---- Math conversions ----------------------------------------------------------

TEST(MathOption, BitsChooseTheDelimiters)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // Bits 1, 2 and 4 choose the inline delimiters and 8, 16 and 32 the display ones; 0 and 64 set
    // none, so the "$" and "$$" defaults stay.
    const Case cases[] = {
        {{}, "$ x $\n\n$$\n    y\n$$\n"},
        {{"-m", "0"}, "$ x $\n\n$$\n    y\n$$\n"},
        {{"-m", "64"}, "$ x $\n\n$$\n    y\n$$\n"},
        // The highest bit of each kind wins: 3 is 1 and 2, and 2 wins.
        {{"-m", "3"}, "\\( x \\)\n\n$$\n    y\n$$\n"},
        {{"-m", "7"}, "\\begin{math} x \\end{math}\n\n$$\n    y\n$$\n"},
        // 40 is 32 and 8: display math only, inline math as it was.
        {{"-m", "40"}, "$ x $\n\n\\begin{displaymath}\n    y\n\\end{displaymath}\n"},
        {{"-M", "17"}, "$ x $\n\n\\[\n    y\n\\]\n"},
        // A second -m changes only the kinds it names.
        {{"-m", "2", "-m", "16"}, "\\( x \\)\n\n\\[\n    y\n\\]\n"},
        {{"-m", "18", "-m", "1"}, "$ x $\n\n\\[\n    y\n\\]\n"},
        // A number too long for any integer type still has its own low bits:
        // 100000000000000000002 leaves 2 modulo 64.
        {{"-m", "100000000000000000002"}, "\\( x \\)\n\n$$\n    y\n$$\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-n"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_quillfold(args, {}, math_input);
        EXPECT_EQ(r.out, crlf(c.expected)) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    }
}

TEST(MathOption, BadValueIsReportedAndKeepsTheStrings)
{
    // The first -m 2 stays in force after the second value is rejected, so "$x$" still becomes "\(
    // x \)".
    RunResult r = run_quillfold({"-n", "-m", "2", "-m", "x"}, {}, "$x$\n");
    EXPECT_EQ(r.out, crlf("\\( x \\)\n"));
    EXPECT_EQ(r.err, ":1:-m option missing math conversions value\n" + usage_text);
    EXPECT_EQ(r.status, 1);
}

TEST(MathOption, InlineAsDisplayAndTabularCopy)
{
    // -d lays out inline math on its own lines like display math but keeps the single "$"
    // delimiter.
    RunResult d = run_quillfold({"-n", "-d"}, {}, "$x$\n");
    EXPECT_EQ(d.out, crlf("$\n    x\n$\n"));
    // -D is taken like -d, and -m 1 turns "\(x\)" into "$" delimiters before the display layout is
    // applied.
    RunResult dm = run_quillfold({"-n", "-D", "-m", "1"}, {}, "\\(x\\)\n");
    EXPECT_EQ(dm.out, crlf("$\n    x\n$\n"));

    // The double blanks around "&" are the test: formatting would change them, while -t copies the
    // environment exactly.
    const std::string table = "\\begin{tabular}{ll}\na  &  b\n\\end{tabular}\n";
    RunResult t = run_quillfold({"-n", "-t"}, {}, table);
    EXPECT_EQ(t.out, crlf(table));
    EXPECT_EQ(t.status, 0);
}

TEST(MathOption, TexinfoModeClearsConversions)
{
    // In Texinfo mode '$' is text, and -m and -d are undone at once.
    RunResult r = run_quillfold({"-n", "-m", "2", "-d", "-@"}, {}, "\\(x\\)\n");
    // The math stays on one line, so -d has no effect once -@ has been read, even though it came
    // before it.
    EXPECT_EQ(r.out, crlf("\\( x \\)\n"));
    EXPECT_EQ(r.err, "");
}

// ---- Unrecognized options and the usage summary ---------------------------------

TEST(Unrecognized, ReportedOnceEachWithUsageOnce)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The string with its leading dash is exactly 40 characters; the report shows only these 40 of
    // the 44 given.
    const std::string forty = "-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM";  // 40 characters
    // A slash alone or with a letter is an option prefix like "-"; a byte above 127 is echoed as
    // it is; a second unknown option is reported without a second usage summary, and after -h none
    // is added at all.
    const Case cases[] = {
        {{"-x"}, ":1:unrecognized option [-x] ignored\n" + usage_text},
        {{"-"}, ":1:unrecognized option [-] ignored\n" + usage_text},
        {{"/"}, ":1:unrecognized option [/] ignored\n" + usage_text},
        {{"/X"}, ":1:unrecognized option [/X] ignored\n" + usage_text},
        {{"-\xe9"}, ":1:unrecognized option [-\xe9] ignored\n" + usage_text},
        {{"-x", "-y"},
         ":1:unrecognized option [-x] ignored\n" + usage_text + ":1:unrecognized option [-y] ignored\n"},
        {{forty + "NOPQ"}, ":1:unrecognized option [" + forty + "] ignored\n" + usage_text},
        {{"-h", "-x"}, usage_text + ":1:unrecognized option [-x] ignored\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-n"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_quillfold(args, {}, "text\n");
        EXPECT_EQ(r.out, crlf("text\n")) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
    }
}

TEST(Unrecognized, TwoLetterOptionIsOneOptionAndTakesNoValue)
{
    // "-wx" is not -w with a value: the 60 after it is an input file name.
    RunResult r = run_quillfold({"-n", "-wx", "60"});
    // No input file can be opened, so nothing is formatted and standard output stays empty.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, ":1:unrecognized option [-wx] ignored\n" + usage_text +
                         ":1:open failure on input file 60\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Usage, PrintedOnceForHelpAndQuestionMark)
{
    // Three requests for usage, including the upper-case -H, print the summary only once.
    RunResult r = run_quillfold({"-n", "-h", "-?", "-H"}, {}, "text\n");
    EXPECT_EQ(r.out, crlf("text\n"));
    EXPECT_EQ(r.err, usage_text);
    // Asking for usage is no error.
    EXPECT_EQ(r.status, 0);
}

// ---- Author credit and licence box --------------------------------------------------

TEST(Texts, AuthorCreditHasItsFixedForm)
{
    // With empty input and -n, standard output has nothing to check, so only the credit on
    // standard error is tested.
    RunResult r = run_quillfold({"-n", "-a"}, {}, "");
    EXPECT_EQ(r.status, 0);
    // Only the shape is fixed: a heading, six tab-led lines, two lines led by "Tel:" and "FAX:",
    // and an address in angle brackets.
    std::regex form("Author:\n"
                    "(\t[^\t\n]+\n){6}"
                    "\tTel: [^\n]+\n"
                    "\tFAX: [^\n]+\n"
                    "\tEmail: <[^<>@\n ]+@[^<>@\n ]+>\n");
    EXPECT_TRUE(std::regex_match(r.err, form)) << r.err;
}

TEST(Texts, LicenceBoxHasItsFixedForm)
{
    RunResult r = run_quillfold({"-n", "-C"}, {}, "");
    EXPECT_EQ(r.status, 0);
    // The top and bottom rows of the box are a tab and 41 asterisks.
    const std::string row = "\t" + std::string(41, '*') + "\n";
    // There must be room for both rows and at least some text between them before the pieces are
    // cut out.
    ASSERT_GT(r.err.size(), 2 * row.size()) << r.err;
    EXPECT_EQ(r.err.substr(0, row.size()), row);
    EXPECT_EQ(r.err.substr(r.err.size() - row.size()), row);
    std::string middle = r.err.substr(row.size(), r.err.size() - 2 * row.size());
    // One tab-led line that names the licence.
    ASSERT_GE(middle.size(), 2u) << r.err;
    EXPECT_EQ(middle.front(), '\t');
    EXPECT_EQ(middle.back(), '\n');
    // The only line end in the middle is its last character, so the box holds exactly one line of
    // text.
    EXPECT_EQ(middle.find('\n'), middle.size() - 1);
    EXPECT_EQ(middle.find('\t', 1), std::string::npos);
    EXPECT_NE(middle.find("MIT"), std::string::npos) << r.err;
}

// ---- The diagnostic log ----------------------------------------------------------------

TEST(LogOption, BeforeTheFirstFile)
{
    // Once -l names a log, diagnostics go there instead of standard error, yet the run still
    // formats a.tex and ends with status 1.
    RunResult r = run_quillfold({"-n", "-l", "log.txt", "missing.tex", "a.tex"}, {{"a.tex", "one\n"}});
    EXPECT_EQ(r.out, crlf("one\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(r.folder + "/log.txt"), ":1:open failure on input file missing.tex\n");
    EXPECT_EQ(r.status, 1);
}

TEST(LogOption, AfterTheFirstFileEarlierTextStaysWhereItWent)
{
    // -x is reported before the log is named, so its report and the usage summary stay on standard
    // error.
    RunResult r = run_quillfold({"-n", "-x", "a.tex", "-l", "log.txt", "missing.tex"}, {{"a.tex", "one\n"}});
    EXPECT_EQ(r.out, crlf("one\n"));
    EXPECT_EQ(r.err, ":1:unrecognized option [-x] ignored\n" + usage_text);
    // Reported when a.tex has ended, after its one line; no file is open then.
    EXPECT_EQ(read_file(r.folder + "/log.txt"), ":2:open failure on input file missing.tex\n");
    // The open failure alone sets the status to 1 here.
    EXPECT_EQ(r.status, 1);
}

TEST(LogOption, SecondLogReplacesTheFirst)
{
    // first.log takes the report on gone1.tex; -L then switches to second.log, which is emptied of
    // its old text, and both the second report and the usage summary from -h go there.
    RunResult r = run_quillfold(
        {"-n", "-l", "first.log", "gone1.tex", "-L", "second.log", "gone2.tex", "-h", "a.tex"},
        {{"a.tex", "one\n"}, {"second.log", "old text that must go\n"}});
    EXPECT_EQ(r.out, crlf("one\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(r.folder + "/first.log"), ":1:open failure on input file gone1.tex\n");
    EXPECT_EQ(read_file(r.folder + "/second.log"),
              ":1:open failure on input file gone2.tex\n" + usage_text);
    // The missing files make the status 1 even though -h alone is no error.
    EXPECT_EQ(r.status, 1);
}

TEST(LogOption, UsageGoesToTheLogOnlyOnce)
{
    // Usage was already printed to standard error by -h, so -? after the log is named adds nothing
    // to the log.
    RunResult r = run_quillfold({"-n", "-h", "-l", "log.txt", "-?"}, {}, "text\n");
    EXPECT_EQ(r.err, usage_text);
    EXPECT_EQ(read_file(r.folder + "/log.txt"), "");
    EXPECT_EQ(r.status, 0);
}

TEST(LogOption, UnwritableLogEndsTheRunSilently)
{
    // The first path lies in a folder that does not exist; "sub" exists as a folder because the
    // run creates sub/x, so it cannot be opened as a file either.
    for (const char* path : {"no/such/folder/log.txt", "sub"}) {
        RunResult r = run_quillfold({"-n", "-l", path, "a.tex"}, {{"a.tex", "one\n"}, {"sub/x", ""}});
        EXPECT_EQ(r.out, "") << path;
        EXPECT_EQ(r.err, "") << path;
        // a.tex is never formatted: the run stops at the log with no output, no message and status
        // 1.
        EXPECT_EQ(r.status, 1) << path;
    }
}

TEST(LogOption, MissingValueIsReported)
{
    RunResult r = run_quillfold({"-n", "-l"}, {}, "text\n");
    EXPECT_EQ(r.out, crlf("text\n"));
    // -l as the last argument has no name to take; standard input is still formatted and the run
    // ends with status 1.
    EXPECT_EQ(r.err, ":1:-l option missing log filename\n" + usage_text);
    EXPECT_EQ(r.status, 1);
}

TEST(StyleOption, MissingValueIsReported)
{
    RunResult r = run_quillfold({"-n", "-s"}, {}, "text\n");
    EXPECT_EQ(r.out, crlf("text\n"));
    // As with -l, a missing name is reported with the usage summary, and standard input is still
    // formatted.
    EXPECT_EQ(r.err, ":1:-s option missing style filename\n" + usage_text);
    EXPECT_EQ(r.status, 1);
}

namespace {

// The documents the long-option tests format: the fixtures and the typeset
// fidelity documents, each with the options of its kind.
struct VerifiedDocument {
    // An absolute path under the source tree, so the run does not depend on the test's folder.
    std::string path;
    // True for Texinfo documents, which are run with -@ added.
    bool texinfo;
};

std::vector<VerifiedDocument> verified_documents()
{
    const std::string root = QUILLFOLD_SOURCE_DIR;
    return {
        {root + "/tests/fixtures/documents/article.tex", false},
        {root + "/tests/fixtures/documents/crlf.tex", false},
        {root + "/tests/fixtures/documents/plain.tex", false},
        {root + "/tests/fixtures/documents/styles.sty", false},
        {root + "/tests/fixtures/documents/manual.texi", true},
        {root + "/tests/fidelity/latex/glued.tex", false},
        {root + "/tests/fidelity/latex/fancy.tex", false},
        {root + "/tests/fidelity/texinfo/manual.texi", true},
    };
}

} // namespace

TEST(LongOptions, VerifyChangesNothingAndFindsTheDocumentsReadTheSame)
{
    // Each set is tried on every document, with and without --verify.
    const std::vector<std::vector<std::string>> option_sets = {
        {"-n", "-q"}, {"-n", "-q", "-w", "40", "-i", "2"}, {"-n", "-q", "-m", "18", "-d"}};
    for (const VerifiedDocument& doc : verified_documents()) {
        // Taken by value, so adding -@ for a Texinfo document does not change the set used for the
        // next document.
        for (std::vector<std::string> options : option_sets) {
            if (doc.texinfo)
                options.push_back("-@");
            // The last option is -@ for Texinfo documents, otherwise the last option of the set,
            // so each failure names the document and case.
            SCOPED_TRACE(doc.path + " " + options[options.size() - 1]);
            std::vector<std::string> plain = options;
            plain.push_back(doc.path);
            std::vector<std::string> verified = options;
            verified.push_back("--verify");
            verified.push_back(doc.path);
            RunResult a = run_quillfold(plain);
            RunResult b = run_quillfold(verified);
            // --verify must leave output, diagnostics and status exactly as the plain run gives
            // them.
            EXPECT_EQ(b.out, a.out);
            EXPECT_EQ(b.err, a.err);
            EXPECT_EQ(b.status, a.status);
        }
    }
}

TEST(LongOptions, OtherWordsAreUnrecognized)
{
    // Near spellings, a wrong case, an "=value" suffix or a single dash all fail, so a long option
    // is recognized only when spelled exactly.
    for (const std::string word : {"--verify=yes", "--verif", "--Help", "--help=all", "--versio", "-help", "-verify"}) {
        RunResult r = run_quillfold({"-n", word}, {}, "x\n");
        EXPECT_EQ(r.out, crlf("x\n")) << word;
        EXPECT_EQ(r.err, ":1:unrecognized option [" + word + "] ignored\n" + usage_text) << word;
        // Each of these is an unknown option, so the status is 1.
        EXPECT_EQ(r.status, 1) << word;
    }
}

// ---- --help and --version ---------------------------------------------------------

namespace {

// The first line of the help, argument 0 as the program was invoked.
const std::string help_first_line = std::string("Usage: ") + QUILLFOLD_EXE + " [options] [file ...]\n";

// The options that begin the lines of a help text ("  -w nnn ...", "  --verify ..."),
// each reported once per line that names it.
std::vector<std::string> help_line_options(const std::string& help)
{
    // Matches two blanks at a line start, then a dash with one character or a double dash with a
    // lower-case word, then a blank, an "=" or the line end; "  -w nnn" gives "-w" and "
    // --line-ends=..." gives "--line-ends".
    std::vector<std::string> options;
    static const std::regex line("^  (-[^ \n]|--[a-z-]+)( |$|=)", std::regex::multiline);
    for (std::sregex_iterator i(help.begin(), help.end(), line), end; i != end; ++i)
        options.push_back((*i)[1].str());
    // Sorted so the comparison ignores the order of the lines, while an option named on two lines
    // still appears twice and fails the test.
    std::sort(options.begin(), options.end());
    return options;
}

} // namespace

TEST(HelpAndVersion, HelpListsEveryOptionOnceOnStandardOutput)
{
    // Standard input is given only to show that --help never reads it.
    RunResult r = run_quillfold({"--help"}, {}, "\\section{Standard input}\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // Stops the test here, since the later checks mean nothing if this is not the help text.
    ASSERT_EQ(r.out.substr(0, help_first_line.size()), help_first_line);
    // A text for the terminal: plain line ends, unlike the formatted output.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_EQ(r.out.back(), '\n');
    // Nothing of standard input, and no banner.
    EXPECT_EQ(r.out.find("Standard input"), std::string::npos);
    // "%%%" begins the comment banner, which --help must not print even without -n.
    EXPECT_EQ(r.out.find("%%%"), std::string::npos);
    // The one-character options of the usage summary, -q, and the long options,
    // each at the start of one line.
    std::vector<std::string> expected = {"-?", "-@", "-a", "-c", "-d", "-e", "-f", "-h", "-i", "-l", "-m",
                                         "-n", "-q", "-s", "-t", "-v", "-w", "--check", "--diff", "--help",
                                         "--line-ends", "--verify", "--version", "--write"};
    // Sorted like the result of help_line_options so the two lists compare in order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(help_line_options(r.out), expected);
}

TEST(HelpAndVersion, VersionGivesTheFactsOfMinusVOnStandardOutput)
{
    RunResult r = run_quillfold({"--version"}, {}, "text\n");
    // --version writes the same facts as -v, but to standard output.
    EXPECT_TRUE(std::regex_match(r.out, std::regex(version_pattern))) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    RunResult v = run_quillfold({"-n", "-v"});
    // -v writes to standard error; its text must equal the --version output exactly.
    EXPECT_EQ(v.err, r.out);
}

TEST(HelpAndVersion, ActAtOnceWhereverTheyStand)
{
    // Nothing before or after them is carried out: no file is formatted, no
    // option prints or reports, no log file is made; the first of the two acts.
    RunResult help = run_quillfold({"--help"});
    // The reference runs must succeed, or every case below would be compared with a failed run.
    ASSERT_EQ(help.status, 0);
    RunResult version = run_quillfold({"--version"});
    ASSERT_EQ(version.status, 0);
    struct Case {
        std::vector<std::string> args;
        // A reference to the help or version run above, both of which outlive the cases.
        const RunResult& expected;
    };
    // In the third case -w takes "--help" as its value, so --version is the first long option that
    // acts.
    const Case cases[] = {
        {{"a.tex", "--help"}, help},
        {{"-n", "a.tex", "--help", "b.tex"}, help},
        {{"a.tex", "-w", "--help", "--version"}, version},   // --help is the value of -w
        {{"-x", "-v", "-h", "--help"}, help},
        {{"-l", "log.txt", "--help"}, help},
        {{"-s", "missing.ini", "nofile.tex", "--help"}, help},
        {{"--verify", "a.tex", "--help"}, help},
        {{"--help", "--version"}, help},
        {{"a.tex", "--version", "--help"}, version},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& args = c.args;
        // Input files and standard input are both provided, so any formatting that happened would
        // show in the output.
        RunResult r = run_quillfold(args, {{"a.tex", "\\section{A}\n"}, {"b.tex", "b\n"}}, "input\n");
        EXPECT_EQ(r.out, c.expected.out) << ::testing::PrintToString(args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args);
        // No log file may be created even when -l came before --help.
        EXPECT_FALSE(std::filesystem::exists(r.folder + "/log.txt")) << ::testing::PrintToString(args);
    }
}

TEST(HelpAndVersion, ValueOfAnOptionIsNoLongOption)
{
    // -e takes the next argument as its value, whatever it looks like.
    RunResult r = run_quillfold({"-e", "--help"}, {}, "x\n");
    // Without -n the banner shows the mode name, so "--help" appears there as the value of -e.
    const std::string mode_line = crlf("%%% -*---help-*-\n");
    EXPECT_EQ(r.out.substr(0, mode_line.size()), mode_line);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // -f --version: the diagnostics name "--version" as the file.
    RunResult f = run_quillfold({"-n", "-f", "--version", "-x"}, {}, "x\n");
    EXPECT_EQ(f.out, crlf("x\n"));
    EXPECT_EQ(f.err, "--version:1:unrecognized option [-x] ignored\n" + usage_text);
    EXPECT_EQ(f.status, 1);
}

TEST(HelpAndVersion, FailedWriteIsReported)
{
    for (const char* option : {"--help", "--version"}) {
        // A RunSpec is used because standard output must be redirected, which the shorter call
        // does not offer.
        RunSpec request;
        request.args = {option};
        // Writes to /dev/full fail with a full-disk error, so the help and version writes cannot
        // succeed.
        request.stdout_path = "/dev/full";
        RunResult r = run_quillfold(request);
        // The report has an empty file name before ":1:", since no input file is open at that
        // point.
        EXPECT_EQ(r.err, ":1:output failure: perhaps disk full?\n") << option;
        EXPECT_EQ(r.status, 1) << option;
    }
}
