// A property over generated documents: every character of the input that is
// not white space reaches the output, in order. The formatter may only add a
// '%' of its own (LaTeX only) and drop the tie before a citation command; any
// other difference is lost or invented text.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds random documents from a fixed seed, so that every run checks the
// same documents and a failure can be reproduced.
class DocumentMaker {
public:
    // The generator depends only on the seed, so a given seed always gives the same sequence of
    // documents.
    explicit DocumentMaker(unsigned seed) : random_(seed) {}

    // Between 3 and 12 top-level parts, each chosen at depth 0.
    std::string latex()
    {
        std::string text;
        int parts = between(3, 12);
        for (int i = 0; i < parts; ++i)
            text += latex_part(0);
        return text;
    }

    std::string texinfo()
    {
        std::string text;
        int parts = between(3, 12);
        for (int i = 0; i < parts; ++i)
            text += texinfo_part();
        return text;
    }

    // Both ends are included: between(3, 12) can return 3 or 12.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // N is deduced from the braced list of string literals, so each call site can pass its own
    // choices inline.
    template <std::size_t N>
    const char* pick(const char* const (&choices)[N])
    {
        return choices[between(0, static_cast<int>(N) - 1)];
    }

private:
    std::string word()
    {
        // sizeof letters counts the final NUL: 62 letters and digits give a size of 63, so the
        // indexes run from 0 to 61.
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string w;
        int length = between(1, 9);
        for (int i = 0; i < length; ++i)
            w += letters[between(0, static_cast<int>(sizeof letters) - 2)];
        // One word in six ends in a punctuation mark or a short suffix.
        if (between(0, 5) == 0)
            w += pick({".", ",", ";", ":", "!", "?", ".)", "'s", "--"});
        return w;
    }

    // Repeated entries weight the draw: a single blank comes up three times in seven, and line
    // ends can split text across lines.
    std::string separator() { return pick({" ", " ", " ", "  ", "\t", "\n", " \n"}); }

    // With low 0 the count can be zero, and the result is then the empty string.
    std::string words(int low, int high)
    {
        std::string text;
        int count = between(low, high);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += separator();
            text += word();
        }
        return text;
    }

    // Text of one line: words and the inline constructs that live among them.
    std::string running_text()
    {
        std::string text;
        int pieces = between(1, 6);
        for (int i = 0; i < pieces; ++i) {
            if (i > 0)
                text += separator();
            // Cases 0 to 10 each come up once in fifteen draws; 11 to 14 fall to the default, so
            // plain words come up four times in fifteen.
            switch (between(0, 14)) {
            case 0: text += "$" + words(1, 3) + "$" + pick({"", ",", "."}); break;
            case 1: text += "\\(" + word() + " + " + word() + "\\)"; break;
            case 2: text += "\\verb|" + words(1, 4) + "|"; break;
            // The comment form "%x\n" keeps its x, which must still appear in the output because
            // compare_text skips only white space.
            case 3: text += "\\index{" + words(1, 3) + "}" + pick({"", " ", "%x\n", "\n", "\t"}); break;
            // A tie before \cite is the one input character the check allows to go missing.
            case 4: text += pick({"~", " ", ""}) + std::string("\\cite{") + word() + "}"; break;
            case 5: text += "\\footnote{" + words(1, 4) + "}"; break;
            case 6: text += "{\\em " + words(1, 3) + "}"; break;
            case 7: text += "\\\\"; break;
            case 8: text += "\\ref{" + word() + "}"; break;
            case 9: text += "(" + words(1, 2) + ")"; break;
            case 10: text += "\\verb*+" + words(1, 2) + "+"; break;
            default: text += words(1, 8); break;
            }
        }
        return text;
    }

    std::string verbatim_body()
    {
        std::string body;
        // Zero to four lines, each with 0 to 4 leading blanks and possible trailing blanks or a
        // tab.
        int lines = between(0, 4);
        for (int i = 0; i < lines; ++i)
            body += std::string(static_cast<std::size_t>(between(0, 4)), ' ') + words(0, 4) +
                    pick({"", "  ", "\t"}) + "\n";
        return body;
    }

    std::string latex_part(int depth)
    {
        // Below depth 3 the draw is 0..14, which includes the nested environments and lists (cases
        // 9 to 12). At depth 3 or more it is 0..8, so nesting stops; 8, 13 and 14 fall to running
        // text.
        int kinds = depth < 3 ? 14 : 8;
        switch (between(0, kinds)) {
        case 0: return "\n\n";
        // The comment can end in an unmatched { or $, which only counts inside the comment.
        case 1: return "% " + words(0, 4) + pick({"", " {", " $"}) + "\n";
        case 2: return "\\section{" + words(1, 4) + "}\n";
        case 3: return "$$ " + words(1, 3) + " $$" + separator();
        case 4: return "\\[" + words(1, 3) + "\\]" + pick({"", ".", " "}) + "\n";
        case 5:
            // The opener may carry " x" or "[y]", the closer may be indented, and what follows it
            // may be text, blanks or nothing before the final line end.
            return "\\begin{verbatim}" + std::string(pick({"", " x", "[y]"})) + "\n" + verbatim_body() +
                   pick({"", "  "}) + "\\end{verbatim}" + pick({"\n", " \n", " z\n", ""}) + "\n";
        case 6: return "\\begin{tabular}{ll}\n" + word() + " & " + word() + " \\\\\n\\end{tabular}\n";
        case 7: return "\\maketitle\n";
        case 9: return environment(depth);
        case 10: return list(depth);
        case 11: return "\\begin{enumerate}[(a)]\n\\item " + running_text() + "\n\\end{enumerate}\n";
        case 12: return "\\bgroup " + running_text() + " \\egroup\n";
        default: return running_text() + separator();
        }
    }

    std::string environment(int depth)
    {
        std::string name = pick({"center", "quote", "abstract", "minipage"});
        std::string text = "\\begin{" + name + "}" + pick({"", " ", "{5cm}"}) + "\n";
        int parts = between(1, 4);
        for (int i = 0; i < parts; ++i)
            text += latex_part(depth + 1);
        // A blank line always comes before \end, so the last part is a paragraph of its own.
        return text + "\n\\end{" + name + "}\n";
    }

    std::string list(int depth)
    {
        std::string name = pick({"itemize", "enumerate", "description"});
        std::string text = "\\begin{" + name + "}\n";
        int items = between(1, 4);
        for (int i = 0; i < items; ++i) {
            // The last character shows which form was drawn: '[' for both bracket forms, 'm' for a
            // bare \item, which gets a line end, and a blank for "\item ".
            text += pick({"\\item ", "\\item[", "\\item [", "\\item"});
            if (text.back() == '[')
                text += words(1, 2) + "] ";
            else if (text.back() == 'm')
                text += "\n";
            text += running_text() + "\n";
            // One item in four gets a nested part after its text.
            if (between(0, 3) == 0)
                text += latex_part(depth + 1);
        }
        return text + "\\end{" + name + "}\n";
    }

    std::string texinfo_part()
    {
        // Cases 10 and 11 both fall to the default of plain words.
        switch (between(0, 11)) {
        case 0: return "\n";
        case 1: return "@c " + words(0, 4) + "\n";
        case 2: return "@section " + words(1, 4) + "\n";
        case 3: {
            std::string text = "@itemize @bullet\n";
            for (int i = between(1, 3); i > 0; --i)
                text += "@item " + words(1, 3) + "\n" + words(1, 6) + "\n";
            return text + "@end itemize\n";
        }
        case 4: return "@example\n" + verbatim_body() + "@end example\n";
        case 5: return "@ifset " + word() + "\n" + words(1, 6) + "\n@end ifset\n";
        case 6: return "@table @code\n@item " + word() + "\n" + words(1, 5) + "\n@end table\n";
        case 7: return "Press @kbd{" + words(1, 2) + "} or @code{" + word() + "}.\n";
        // In Texinfo, % and $ are plain text; the tie before @cite is one the check may allow to
        // be dropped.
        case 8: return "Costs 5% or $3, see" + std::string(pick({"~", " "})) + "@cite{" + word() + "}.\n";
        case 9: return "@display\n" + verbatim_body() + "@end display\n";
        default: return words(1, 12) + "\n";
        }
    }

    std::mt19937 random_;
};

// The same six characters that isspace accepts in the C locale.
bool is_white_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One character of the input that must appear in the output, or may be missing.
struct Expected {
    char c;
    bool may_be_dropped;
};

// Collects each non-white-space character of the input in order. A ~ whose next non-white text
// starts with \cite, \nocite or @cite is marked as one that may be dropped; \citep matches too,
// because only the prefix is checked.
std::vector<Expected> expected_characters(std::string_view input)
{
    std::vector<Expected> expected;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (is_white_space(input[i]))
            continue;
        bool tie_before_citation = false;
        if (input[i] == '~') {
            std::size_t next = i + 1;
            while (next < input.size() && is_white_space(input[next]))
                ++next;
            std::string_view rest = input.substr(next);
            tie_before_citation = rest.starts_with("\\cite") || rest.starts_with("\\nocite") ||
                                  rest.starts_with("@cite");
        }
        expected.push_back({input[i], tie_before_citation});
    }
    return expected;
}

// Empty when the output keeps the input's text; otherwise where it does not.
std::string compare_text(std::string_view input, std::string_view output, bool percent_may_be_added)
{
    std::vector<Expected> expected = expected_characters(input);
    // j is the index of the next expected input character, moving forward in step with the output.
    std::size_t j = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        char c = output[i];
        if (is_white_space(c))
            continue;
        // Passes over droppable ties that do not match c. A tie that does match is used as a
        // normal match.
        while (j < expected.size() && expected[j].c != c && expected[j].may_be_dropped)
            ++j;
        if (j < expected.size() && expected[j].c == c) {
            ++j;
            continue;
        }
        // An unmatched % is allowed anywhere in LaTeX mode: "a\footnote{x}" against
        // "a%\r\n\footnote{x}" passes only when this flag is true.
        if (c == '%' && percent_may_be_added)
            continue;
        // The context starts up to 40 bytes before the bad byte and holds at most 80 bytes,
        // clipped at the start of the output.
        std::size_t from = i < 40 ? 0 : i - 40;
        return "output character '" + std::string(1, c) + "' at byte " + std::to_string(i) +
               " is not the next input character; output near it: [" + std::string(output.substr(from, 80)) + "]";
    }
    // Once the output is used up, droppable ties at the end are skipped; any other input character
    // left over counts as lost text.
    while (j < expected.size() && expected[j].may_be_dropped)
        ++j;
    if (j < expected.size())
        return "input text lost from non-blank character " + std::to_string(j) + " ('" +
               std::string(1, expected[j].c) + "') on";
    return "";
}

void check_documents(bool texinfo, unsigned seed, int count)
{
    DocumentMaker maker(seed);
    for (int n = 0; n < count; ++n) {
        std::string document = texinfo ? maker.texinfo() : maker.latex();
        // The width is one of four values. Only LaTeX runs draw -t, one run in four.
        std::vector<std::string> args = {"-n", "-w", maker.pick({"16", "30", "50", "72"})};
        if (texinfo)
            args.push_back("-@");
        else if (maker.between(0, 3) == 0)
            args.push_back("-t");
        args.push_back("doc.tex");
        RunResult r = run_quillfold(args, {{"doc.tex", document}});
        SCOPED_TRACE("document " + std::to_string(n) + ":\n" + document);
        // Status 1 is accepted because generated documents can leave levels open. A crash, a
        // timeout (137) or an exec failure (127) stops the test.
        ASSERT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << "\n" << r.err;
        // An added % is allowed only when the document is LaTeX.
        std::string fault = compare_text(document, r.out, !texinfo);
        // ASSERT stops at the first bad document, and the scoped trace prints that document with
        // its number.
        ASSERT_EQ(fault, "") << "output:\n" << r.out;
    }
}

} // namespace

TEST(NoLostText, CheckerCatchesLossAndInvention)
{
    // The cases check, in turn: different white space and CR LF are ignored; a tie before \cite
    // may be dropped; an added % is accepted only when allowed; a lost character is found; an
    // invented character is found; a tie before plain text must stay.
    EXPECT_EQ(compare_text("a b\nc", "a  b c\r\n", true), "");
    EXPECT_EQ(compare_text("see~\\cite{x}", "see\r\n\\cite{x}\r\n", true), "");
    EXPECT_EQ(compare_text("a\\footnote{x}", "a%\r\n\\footnote{x}\r\n", true), "");
    EXPECT_NE(compare_text("a\\footnote{x}", "a%\r\n\\footnote{x}\r\n", false), "");
    EXPECT_NE(compare_text("abc", "ab\r\n", true), "");
    EXPECT_NE(compare_text("abc", "abxc\r\n", true), "");
    EXPECT_NE(compare_text("a~b", "ab\r\n", true), "");
}

TEST(NoLostText, GeneratedLatexDocuments)
{
    // The seed is fixed, so every run checks the same 120 LaTeX documents.
    check_documents(false, 20240611u, 120);
}

TEST(NoLostText, GeneratedTexinfoDocuments)
{
    // Another fixed seed gives 60 Texinfo documents, all run with -@.
    check_documents(true, 19950612u, 60);
}
