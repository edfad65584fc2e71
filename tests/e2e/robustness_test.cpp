// Hostile and oversized input end to end: every case ends in an orderly way,
// with the diagnostics the formatter defines, and loses none of the author's text.
#include "e2e/harness.h"
#include "e2e/text_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;
using text_checks::describe_lost_text;
using text_checks::has_sanitizer_report;

namespace {

// Deterministic bytes of every value, so that a failure can be replayed.
std::string binary_bytes(std::size_t size)
{
    std::string bytes;
    bytes.reserve(size);
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    std::uint32_t state = 2463534242u;
    while (bytes.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes += static_cast<char>(state & 0xff);
    }
    return bytes;
}

// Each diagnostic line is "file:line:text", or a continuation that begins with a tab.
bool every_line_is_a_diagnostic(const std::string& err, const std::string& file)
{
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        if (end == std::string::npos)
            return false;  // every diagnostic line ends with a line end
        std::string line = err.substr(start, end - start);
        bool continuation = !line.empty() && line[0] == '\t';
        bool prefixed = line.rfind(file + ":", 0) == 0;
        if (!continuation && !prefixed)
            return false;
        start = end + 1;
    }
    return true;
}

// The longest output line, line ends not counted.
std::size_t longest_line(const std::string& out)
{
    std::size_t longest = 0;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find("\r\n", start);
        if (end == std::string::npos)
            end = out.size();
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

// A name of letters only for the n-th generated command (style words end at a digit).
std::string letters_for(int n)
{
    std::string name;
    for (int i = 0; i < 5; ++i) {
        name.insert(name.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    }
    return name;
}

} // namespace

// Random bytes of every value, in each of the main modes: the run ends with a
// diagnostic status, never a crash or a scanner failure, and no byte is lost.
TEST(Robustness, BinaryFileInEveryMode)
{
    const std::string input = binary_bytes(64 * 1024);
    const std::vector<std::vector<std::string>> modes = {
        {"-n", "a.bin"},
        {"-n", "-@", "a.bin"},
        {"-n", "-t", "-w", "16", "a.bin"},
    };
    for (const auto& args : modes) {
        SCOPED_TRACE(args.size() > 2 ? args[1] : "plain");
        RunResult r = run_quillfold(args, {{"a.bin", input}});
        EXPECT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << "\n" << r.err.substr(0, 2000);
        EXPECT_FALSE(has_sanitizer_report(r.err)) << r.err.substr(0, 4000);
        EXPECT_TRUE(every_line_is_a_diagnostic(r.err, "a.bin")) << r.err.substr(0, 2000);
        EXPECT_EQ(describe_lost_text(input, r.out, {.texinfo = args[1] == "-@"}), "");
        ASSERT_GE(r.out.size(), 2u);
        EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n");
    }
}

// NUL bytes are text: they pass through words, comments, verb texts and
// verbatim blocks unchanged, and nothing is cut at them.
TEST(Robustness, NulBytesReachTheOutput)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"words", {"-n", "a.tex"}, "a\0b c\0\0d\n"s, "a\0b c\0\0d\r\n"s},
        {"leading NUL", {"-n", "a.tex"}, "\0x\n"s, "\0x\r\n"s},
        {"comment", {"-n", "a.tex"}, "% x\0y\nz\n"s, "% x\0y\r\nz\r\n"s},
        {"verb", {"-n", "a.tex"}, "x \\verb|a\0b| y\n"s, "x \\verb|a\0b| y\r\n"s},
        {"verbatim", {"-n", "a.tex"}, "\\begin{verbatim}\na\0b\n\\end{verbatim}\n"s,
         "\\begin{verbatim}\r\na\0b\r\n\\end{verbatim}\r\n"s},
        {"texinfo example", {"-n", "-@", "a.tex"}, "@example\na\0b\n@end example\n"s,
         "@example\r\na\0b\r\n@end example\r\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = run_quillfold(c.args, {{"a.tex", c.input}});
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// Ten megabytes of running text without a single line end: the text is filled
// into ordinary lines and nothing is lost.
TEST(Robustness, TenMegabyteLineOfWords)
{
    const std::string phrase = "The quick brown fox, it is said, jumps over the lazy dog; "
                               "see Knuth~(1984) and $x+y$ for details. ";
    std::string input;
    while (input.size() < 10 * 1024 * 1024)
        input += phrase;
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", input}};
    request.timeout_seconds = 60;
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(describe_lost_text(input, r.out), "");
    // A line ends at the first blank after the width; the longest word here is short.
    EXPECT_LE(longest_line(r.out), 72u + 16u);
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n");
}

// One token of ten megabytes: the scanner grows its buffer and matches it
// whole; the output is the token and one line end.
TEST(Robustness, TenMegabyteToken)
{
    const std::string token(10 * 1024 * 1024, 'x');
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", token}};
    request.timeout_seconds = 60;
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == token + "\r\n") << "output of " << r.out.size() << " bytes differs";
}

// 100 000 nested braces, closed: no report at all, and every brace arrives.
TEST(Robustness, HundredThousandNestedBracesClosed)
{
    const std::string input = std::string(100000, '{') + "x" + std::string(100000, '}') + "\n";
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", input}};
    request.timeout_seconds = 60;
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(describe_lost_text(input, r.out), "");
}

// 100 000 braces left open: one report at the end of the input, listing the
// first 24 levels (all opened on line 1).
TEST(Robustness, HundredThousandNestedBracesOpen)
{
    const std::string input = std::string(100000, '{') + "\n";
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", input}};
    request.timeout_seconds = 60;
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.tex:2:positive brace level at end of file\n"
                     "\tUnclosed open braces at lines 1 1 1 1 1\n"
                     "\t\t 1 1 1 1 1\n"
                     "\t\t 1 1 1 1 1\n"
                     "\t\t 1 1 1 1 1\n"
                     "\t\t 1 1 1 1\n");
    EXPECT_EQ(describe_lost_text(input, r.out), "");
}

// A verbatim block that never ends is copied to the end of the input and
// reported as an open environment; nothing after its opening line is lost.
TEST(Robustness, UnterminatedVerbatim)
{
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"a.tex", "\\begin{verbatim}\nline one\n  x {\n"}});
    EXPECT_EQ(r.out, crlf("\\begin{verbatim}\nline one\n  x {\n"));
    EXPECT_EQ(r.err, "a.tex:4:positive environment level at end of file\n"
                     "\tUnclosed open environment at line 1 {verbatim}\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Robustness, UnterminatedTexinfoExample)
{
    RunResult r = run_quillfold({"-n", "-@", "a.texi"}, {{"a.texi", "@example\nfoo  bar\n"}});
    EXPECT_EQ(r.out, crlf("@example\nfoo  bar\n"));
    EXPECT_EQ(r.err, "a.texi:3:positive environment level at end of file\n"
                     "\tUnclosed open environment at line 1 {@example}\n");
    EXPECT_EQ(r.status, 1);
}

// A \verb whose delimiter never comes back: its line ends become blanks, each
// one reported, and the text runs to the end of the input.
TEST(Robustness, UnterminatedVerbAcrossLines)
{
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"a.tex", "see \\verb|abc def\nmore text\n"}});
    EXPECT_EQ(r.out, crlf("see \\verb|abc def\nmore text\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Robustness, UnterminatedVerbAtEndOfInput)
{
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"a.tex", "x \\verb|abc"}});
    EXPECT_EQ(r.out, crlf("x \\verb|abc\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A verb text far longer than the collecting buffer is written in pieces and
// arrives whole, on one line, whether or not its delimiter comes back.
TEST(Robustness, VerbTextLongerThanItsBuffer)
{
    const std::string text(5000, 'a');
    RunResult closed = run_quillfold({"-n", "a.tex"}, {{"a.tex", "\\verb|" + text + "|\n"}});
    EXPECT_EQ(closed.out, "\\verb|" + text + "|\r\n");
    EXPECT_EQ(closed.err, "");
    EXPECT_EQ(closed.status, 0);

    RunResult open = run_quillfold({"-n", "a.tex"}, {{"a.tex", "\\verb|" + text}});
    EXPECT_EQ(open.out, "\\verb|" + text + "\r\n");
    EXPECT_EQ(open.err, "");
    EXPECT_EQ(open.status, 0);
}

TEST(Robustness, EmptyInput)
{
    RunResult file = run_quillfold({"-n", "a.tex"}, {{"a.tex", ""}});
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(file.err, "");
    EXPECT_EQ(file.status, 0);

    RunResult standard_input = run_quillfold({"-n"}, {}, "");
    EXPECT_EQ(standard_input.out, "");
    EXPECT_EQ(standard_input.err, "");
    EXPECT_EQ(standard_input.status, 0);

    // An empty file between two others changes nothing: the single line end
    // before it is still a blank.
    RunResult between = run_quillfold({"-n", "a.tex", "e.tex", "b.tex"},
                                      {{"a.tex", "x\n"}, {"e.tex", ""}, {"b.tex", "y\n"}});
    EXPECT_EQ(between.out, crlf("x y\n"));
    EXPECT_EQ(between.err, "");
    EXPECT_EQ(between.status, 0);
}

// A directory named as the only input: an open failure, and standard input is not read.
TEST(Robustness, DirectoryAsTheOnlyInput)
{
    RunResult r = run_quillfold({"-n", "sub"}, {{"sub/x.tex", "x\n"}}, "must not be read\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, ":1:open failure on input file sub\n");
    EXPECT_EQ(r.status, 1);
}

// A style file of 100 000 lines: every command it names is known, the last
// one as well as the first.
TEST(Robustness, HundredThousandLineStyleFile)
{
    constexpr int lines = 100000;
    std::string style;
    for (int n = 0; n < lines; ++n)
        style += "newline-before : \\macro" + letters_for(n) + "\n";
    const std::string first = "\\macro" + letters_for(0);
    const std::string middle = "\\macro" + letters_for(lines / 2);
    const std::string last = "\\macro" + letters_for(lines - 1);
    const std::string input = "text " + first + " more " + middle + " and " + last + " end\n";

    RunSpec request;
    request.args = {"-n", "-q", "-s", "big.sty", "a.tex"};
    request.files = {{"big.sty", style}, {"a.tex", input}};
    request.timeout_seconds = 60;
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.out, crlf("text\n" + first + " more\n" + middle + " and\n" + last + " end\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The fixture documents (which also seed the fuzzer), in both modes: an
// orderly end, the same bytes on a second run, and none of their text lost.
TEST(Robustness, FixtureDocumentsKeepTheirText)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QUILLFOLD_SOURCE_DIR) / "tests" / "fixtures" / "documents";
    int documents = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string input = read_file(entry.path().string());
        for (bool texinfo : {false, true}) {
            SCOPED_TRACE(entry.path().filename().string() + (texinfo ? " -@" : ""));
            std::vector<std::string> args = {"-n", "-q"};
            if (texinfo)
                args.push_back("-@");
            args.push_back("doc");
            RunResult first = run_quillfold(args, {{"doc", input}});
            RunResult second = run_quillfold(args, {{"doc", input}});
            EXPECT_TRUE(first.status == 0 || first.status == 1) << first.err;
            EXPECT_FALSE(has_sanitizer_report(first.err)) << first.err;
            EXPECT_EQ(describe_lost_text(input, first.out, {.texinfo = texinfo}), "");
            EXPECT_EQ(first.out, second.out);
            EXPECT_EQ(first.err, second.err);
        }
        ++documents;
    }
    EXPECT_GE(documents, 5);
}
