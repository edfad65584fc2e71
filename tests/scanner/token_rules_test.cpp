// Where tokens start and end and which rule takes them, for the cases the
// rule set's notes single out. Expected tokens are worked out by hand from
// the patterns, the longest-match rule and the rule order.
#include "tokenizer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::string_literals;

struct Token {
    int rule;
    int length;
    bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Token& t)
{
    return out << "{" << t.rule << ", " << t.length << "}";
}

struct Case {
    const char* name;
    std::string input;
    std::vector<Token> tokens;
};

// The tokens of each input file, from the tokenizer's log ("== ..." lines part the files).
std::vector<std::vector<Token>> tokens_by_file(const std::string& log)
{
    std::vector<std::vector<Token>> files(1);
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("==", 0) == 0)
            files.emplace_back();
        else if (!line.empty() && line[0] != ' ') {
            std::istringstream fields(line);
            Token t{};
            fields >> t.rule >> t.length;
            files.back().push_back(t);
        }
    }
    files.pop_back();
    return files;
}

const std::vector<Case> cases = {
    {"blank before the brace", "\\begin {itemize}", {{23, 16}}},
    {"verbatim then line end", "\\begin{verbatim}\n", {{5, 16}, {109, 1}}},
    {"verbatim then tab is a generic opener", "\\begin{verbatim}\tx", {{36, 17}, {103, 1}}},
    {"list opener with a braced argument", "\\begin{itemize}{x}", {{37, 18}}},
    {"unclosed bracket keeps the math opener", "\\begin{math}[", {{17, 12}, {113, 1}}},
    {"one-letter environment name", "\\begin{x}", {{97, 6}, {111, 1}, {103, 1}, {112, 1}}},
    {"closers take no blanks", "\\end{itemize}  ", {{29, 13}, {88, 2}}},
    {"tabular with its argument", "\\begin{tabular}{ll}", {{9, 19}}},
    {"tabular with a blank before its argument", "\\begin{tabular} {l}", {{9, 19}}},
    {"tabular with a position", "\\begin{tabular} [t]{ll}", {{36, 19}, {111, 1}, {103, 2}, {112, 1}}},
    {"picture with both pairs", "\\begin{picture}(1,2)(3,4)", {{35, 25}}},
    {"picture with blanks between pairs", "\\begin{picture} (1,2) (3,4)",
     {{35, 21}, {88, 1}, {115, 1}, {107, 3}, {116, 1}}},
    {"nested brackets end the item", "\\item[a[b]]",
     {{34, 5}, {113, 1}, {103, 1}, {113, 1}, {103, 1}, {114, 1}, {114, 1}}},
    {"an item label over two lines", "\\item[a\nb]", {{34, 10}}},
    {"line break with a length", "\\\\[3pt]", {{3, 7}}},
    {"line break, blank, bracket", "\\\\ [3pt]", {{3, 2}, {88, 1}, {113, 1}, {103, 3}, {114, 1}}},
    {"display shift with punctuation", "$$.", {{86, 3}}},
    {"three dollars", "$$$", {{86, 2}, {85, 1}}},
    {"escaped dollar then shift", "\\$$", {{1, 2}, {85, 1}}},
    {"math closers keep punctuation", "\\].\\),", {{16, 3}, {20, 3}}},
    {"punctuation after a blank is text", "\\) ,", {{20, 2}, {88, 1}, {107, 1}}},
    {"sentence end after a brace", "}.  ", {{112, 1}, {87, 3}}},
    {"words and numbers", "e.g. 3.14x 12.5 12. .5",
     {{107, 4}, {88, 1}, {107, 5}, {88, 1}, {104, 4}, {88, 1}, {105, 3}, {88, 1}, {106, 2}}},
    {"backslash before a line end", "\\\nx", {{92, 2}, {103, 1}}},
    {"backslash before CR LF", "\\\r\nx", {{91, 3}, {103, 1}}},
    {"backslash before a lone CR", "\\\rx", {{117, 1}, {108, 1}, {103, 1}}},
    {"CR LF line end is one token", "x\r\n", {{103, 1}, {109, 2}}},
    {"lone CR before a CR LF line end", "x\r\r\n", {{103, 1}, {108, 1}, {109, 2}}},
    {"comments at a file start and after text", "   % c\nx % d\n",
     {{89, 6}, {109, 1}, {103, 1}, {88, 1}, {90, 3}, {109, 1}}},
    {"comment leaves the CR of CR LF to the line end", "% c\r\nx % d\r\n",
     {{89, 3}, {109, 2}, {103, 1}, {88, 1}, {90, 3}, {109, 2}}},
    {"comment keeps a lone CR inside it, not at its end", "% a\rb\n%\r\r",
     {{89, 5}, {109, 1}, {89, 1}, {108, 1}, {108, 1}}},
    {"comment stops before lone CRs that end its line", "% c\r\r\n", {{89, 3}, {108, 1}, {109, 2}}},
    {"Texinfo itemize line", "@itemize @bullet  \n", {{93, 18}, {109, 1}}},
    {"Texinfo itemize alone", "@itemize\n", {{96, 8}, {109, 1}}},
    {"Texinfo table and end", "@table @code @end  itemize", {{94, 12}, {88, 1}, {95, 13}}},
    {"Texinfo escapes", "@*@@@{@}@ @**", {{83, 2}, {84, 2}, {84, 2}, {84, 2}, {117, 1}, {88, 1}, {83, 2}, {107, 1}}},
    {"let with a control word", "\\let\\foo", {{54, 8}}},
    {"let with a one-letter word", "\\let \\x", {{97, 4}, {88, 1}, {97, 2}}},
    {"verb with and without star", "\\verb*\\verb", {{4, 6}, {97, 5}}},
    {"starred section", "\\section*", {{97, 8}, {107, 1}}},
    {"control word with digits", "\\foo2bar \\foo2", {{102, 8}, {88, 1}, {97, 4}, {103, 1}}},
    {"backslash and one character", "\\#\\0\\ \\~", {{101, 2}, {101, 2}, {101, 2}, {101, 2}}},
    {"characters of their own", "^_\f\v\r", {{117, 1}, {117, 1}, {108, 1}, {108, 1}, {108, 1}}},
    {"a word that only begins like a rule", "\\itemize\\obeylinesx", {{97, 8}, {97, 11}}},
    {"NUL bytes are text", "a\0b \\\0"s, {{107, 3}, {88, 1}, {101, 2}}},
    {"empty input", "", {}},
    {"no final line end", "last words", {{103, 4}, {88, 1}, {103, 5}}},
    {"a token longer than the buffer", std::string(20000, 'x'), {{103, 20000}}},
    {"a comment longer than the buffer", "%" + std::string(40000, 'c') + "\n", {{89, 40001}, {109, 1}}},
};

TEST(ScannerTokens, CasesFromTheRuleNotes)
{
    std::vector<std::string> inputs;
    for (const Case& c : cases)
        inputs.push_back(c.input);
    RunResult r = run_engine({"-e"}, numbered_files(inputs));
    ASSERT_EQ(r.status, 0) << r.err;
    auto files = tokens_by_file(r.out);
    ASSERT_EQ(files.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(files[i], cases[i].tokens) << cases[i].name;
}

// The last field of each token line: the at_line_start flag after the token.
std::vector<int> line_start_flags(const std::string& log)
{
    std::vector<int> flags;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ' ' || line[0] == '=')
            continue;
        flags.push_back(line.back() - '0');
    }
    return flags;
}

TEST(ScannerTokens, LineStartDecidesTheCommentRule)
{
    // A comment is rule 89 at a file start and after a token that ends with
    // a line end (no formatter look-ahead runs here); otherwise rule 90.
    RunResult r = run_engine({"-e"}, numbered_files({"%a\nx%b\nx\\\n %c\n%d"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tokens_by_file(r.out)[0], (std::vector<Token>{{89, 2}, {109, 1}, {103, 1}, {90, 2}, {109, 1},
                                                            {103, 1}, {92, 2}, {89, 3}, {109, 1}, {89, 2}}));
    EXPECT_EQ(line_start_flags(r.out), (std::vector<int>{0, 1, 0, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(ScannerTokens, TrailingContextIsGivenBack)
{
    // The @itemize line wins with its line end, then gives it back: the flag
    // is false after it, and the line end is a token of its own.
    RunResult r = run_engine({"-e"}, numbered_files({"@itemize @bullet\n%x"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tokens_by_file(r.out)[0], (std::vector<Token>{{93, 16}, {109, 1}, {89, 2}}));
    EXPECT_EQ(line_start_flags(r.out), (std::vector<int>{0, 1, 0}));
}

TEST(ScannerTokens, NoTokenSpansTwoFiles)
{
    // A word, a backslash before the line end, and a comment, each cut at the end of its file.
    RunResult r = run_engine({}, numbered_files({"ab", "cd\\", "\nx%", "y\n"}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto files = tokens_by_file(r.out);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], (std::vector<Token>{{103, 2}}));
    EXPECT_EQ(files[1], (std::vector<Token>{{103, 2}, {117, 1}}));
    EXPECT_EQ(files[2], (std::vector<Token>{{109, 1}, {103, 1}, {90, 1}}));
    EXPECT_EQ(files[3], (std::vector<Token>{{103, 1}, {109, 1}}));
}

TEST(ScannerTokens, RawReadsRunOnIntoTheNextFile)
{
    // With -x a line end reads on past blanks: the read crosses into the
    // second file, whose first other character it gives back.
    RunResult r = run_engine({"-x"}, numbered_files({"a\n  ", " \tb"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "103 1 0\n109 1 1\n== next file\n  look 4 98\n103 1 0\n== end\n");
}

} // namespace
