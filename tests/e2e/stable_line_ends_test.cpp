// Line ends that must come out the same when quillfold's output is formatted
// again: the CR of a CR LF pair belongs to the line end, and a control word
// at the end of a line keeps that line end where joining the next line to it
// would make a longer token.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every LF of text becomes CR LF: input as another system writes it.
std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Formats input (with --verify, which must find nothing to report) and
// expects expected_lines; formatting that output again must give it back
// byte for byte.
void expect_stable(const std::string& input, const std::string& expected_lines)
{
    RunResult first = format_tex(input, {"--verify"});
    expect_clean(first, expected_lines);
    RunResult second = format_tex(first.out, {"--verify"});
    EXPECT_EQ(second.out, first.out) << "the second pass changed the output";
    EXPECT_EQ(second.err, "");
}

struct Example {
    const char* name;
    std::string input;      // plain line ends
    std::string expected;   // plain line ends; compared as CR LF
};

// CR LF input reads as LF input would, and the output (CR LF) is read the same way.
TEST(StableLineEnds, CrLfInputReadsLikeLfInput)
{
    const std::string a68(68, 'a');
    const Example examples[] = {
        // 68 letters, a blank and a three-character comment fill the line to
        // exactly 72; the CR of the line end is no part of the comment.
        {"comment that just fits", a68 + " %cm\nb\n", a68 + " %cm\nb\n"},
        {"comments, a sentence end and a paragraph break",
         "Some text % note\nmore words.\n\n% own line\n\\section{A}\n",
         "Some text % note\nmore words.\n\n% own line\n\\section{A}\n"},
        {"blanks before the line end", "one  \t\ntwo\n", "one two\n"},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        {
            SCOPED_TRACE("LF");
            expect_stable(e.input, e.expected);
        }
        {
            SCOPED_TRACE("CR LF");
            expect_stable(with_crlf(e.input), e.expected);
        }
    }
}

// A CR that no LF follows is not a line end: in text it is a blank, inside a
// comment it is copied with the comment.
TEST(StableLineEnds, LoneCarriageReturnIsUnchanged)
{
    expect_stable("a\rb % x\ry\n", "a b % x\ry\n");
    expect_stable("a\r\r\nb\n", "a b\n");
}

// A control word, then only blanks up to a single line end, then what would
// make a longer token with it: the line end stays.
TEST(StableLineEnds, CommandKeepsLineEndBeforeWhatWouldJoinIt)
{
    const Example examples[] = {
        {"let before a control word on the next line", "\\expandafter\\let\n\\csname foo\\endcsname\n",
         "\\expandafter\\let\n\\csname foo\\endcsname\n"},
        {"blanks on both sides of the line end", "\\expandafter\\let \t\n  \\csname foo\\endcsname\n",
         "\\expandafter\\let\n\\csname foo\\endcsname\n"},
        {"bibliography before its argument", "\\bibliography\n{refs}\n", "\\bibliography\n{refs}\n"},
        {"itemitem before its argument", "\\itemitem\n{x} y\n", "\\itemitem\n{x} y\n"},
        {"inside an environment", "\\begin{center}\nx \\let\n\\csname foo\\endcsname\n\\end{center}\n",
         "\\begin{center}\n    x \\let\n    \\csname foo\\endcsname\n\\end{center}\n"},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        expect_stable(e.input, e.expected);
        SCOPED_TRACE("CR LF");
        expect_stable(with_crlf(e.input), e.expected);
    }
}

// Where no longer token would form, or the line end is a paragraph break, the
// line end is handled as always.
TEST(StableLineEnds, CommandLineEndJoinsWhereNoLongerTokenForms)
{
    const Example examples[] = {
        {"a command with no rule of its own", "\\foo\n{bar}\n", "\\foo {bar}\n"},
        {"a one-letter environment name", "\\begin\n{x} y\n", "\\begin {x} y\n"},
        {"a one-letter control word after let", "\\let\n\\x y\n", "\\let \\x y\n"},
        {"a word on the next line", "\\let\nfoo\n", "\\let foo\n"},
        {"a blank line between", "\\let\n\n\\csname x\\endcsname\n", "\\let\n\n\\csname x\\endcsname\n"},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        expect_stable(e.input, e.expected);
    }
}

// The next line's start straddles the end of the first block read from the
// file: the look-ahead reads on without losing or repeating a character.
TEST(StableLineEnds, CommandLineEndLookAheadAcrossReadBlocks)
{
    // Comment lines of 64 bytes and one of 57 put "\let", its line end and
    // "\c" in the first block read, 32768 bytes: "\let \c" is not yet a
    // token of its own, and only the "s" of the next block makes one.
    std::string filler;
    for (int i = 0; i < 511; ++i)
        filler += "%" + std::string(62, 'x') + "\n";
    filler += "%" + std::string(55, 'y') + "\n";
    const std::string tail = "\\let\n\\csname foo\\endcsname\n";
    ASSERT_EQ(filler.size() + std::string("\\let\n\\c").size(), 32768u);
    expect_stable(filler + tail, filler + tail);
}

} // namespace
