// quillfold's scanner against flex's reading of the same rules: both must
// cut every input into the same tokens, with the same at_line_start flags,
// also when the actions read raw characters, push them back or cut tokens.
#include "tokenizer.h"
#include "scanner/scan_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace {

using namespace std::string_literals;

// The first line where the two logs part, with the file it belongs to.
std::string first_difference(const std::string& engine, const std::string& reference)
{
    std::istringstream a(engine), b(reference);
    std::string la, lb;
    int line = 0;
    int file = 0;
    for (;;) {
        bool more_a = static_cast<bool>(std::getline(a, la));
        bool more_b = static_cast<bool>(std::getline(b, lb));
        ++line;
        if (!more_a && !more_b)
            return "";
        if (!more_a || !more_b || la != lb)
            return "log line " + std::to_string(line) + " (input file " + std::to_string(file) +
                   "): engine \"" + (more_a ? la : "<end>") + "\", reference \"" + (more_b ? lb : "<end>") + "\"";
        if (la.rfind("==", 0) == 0)
            ++file;
    }
}

// Runs both scanners with the options and expects identical logs, messages and status.
void expect_same_tokens(const std::vector<std::string>& options, const InputFiles& files)
{
    RunResult engine = run_engine(options, files);
    RunResult reference = run_reference(options, files);
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_EQ(engine.status, reference.status);
    EXPECT_EQ(engine.err, reference.err);
    EXPECT_EQ(first_difference(engine.out, reference.out), "");
}

// Every way of running: each file alone or all as one stream, with and without raw reading.
void expect_same_tokens_every_way(const InputFiles& files)
{
    for (const auto& options : std::vector<std::vector<std::string>>{{"-e"}, {"-e", "-x"}, {}, {"-x"}}) {
        SCOPED_TRACE(options.empty() ? "one stream" : options.size() == 1 ? options[0] : options[0] + " " + options[1]);
        expect_same_tokens(options, files);
    }
}

// Inputs that reach every rule and the corners of the rule set.
const std::vector<std::string> fixtures = {
    // Escapes and the line-break command.
    "\\$ \\% \\\\ \\\\* \\\\[3pt] \\\\*[2ex] \\\\ [3pt] \\\\[a\nb] \\\\[x\n",
    // \verb*, verbatim and tabular openers and closers.
    "\\verb*|x| \\verb|y|\n\\begin{verbatim}\nx\n\\end{verbatim}\n\\begin{verbatim*}\n\\end{verbatim*}\n"
    "\\begin{verbatim}\tfoo\n\\begin {verbatim}  \n\\end {verbatim}x",
    "\\begin{tabular}{ll}\n\\begin{tabular} {l}\n\\begin{tabular} [t]{ll}\n\\begin{tabular*}{5cm}{ll}\n"
    "\\begin{tabular}\n{l}\\end{tabular}\\end{tabular*} \\end {tabular}",
    // Math environments, brackets and shifts.
    "\\begin{displaymath}\\[x\\].\\end{displaymath}\\begin{math}\\(y\\),\\) ,\\end{math}\\begin{math}[\n"
    "\\]; \\)? \\]!: \\begin{displaymath}{x}",
    "$x$ $$y$$. $$$ \\$$ $, $$; $: $$!x $?.",
    // Lists and items.
    "\\begin{description}\\begin{enumerate}\\begin{itemize}\\begin{list}{a}{b}\\begin{list} {a} {b}\n"
    "\\begin{thebibliography}{9}\\begin{trivlist}\\begin {itemize}\\begin{list}{a}\n"
    "\\end{description}\\end{enumerate}\\end{itemize}  x\\end{list}\\end{thebibliography}\\end{trivlist}",
    "\\bibitem{k} \\bibitem[Knuth]{k} \\bibitem [x] {y}\\bibitem{a\nb}\n\\item \\item[a] \\item[a[b]] "
    "\\item[a\nb] \\item \"lab\nel\" \\item\"x\\itemitem{x} \\itemitem {y}\\item  [q]",
    // Pictures and environments with any name.
    "\\begin{picture}(1,2)(3,4)\n\\begin{picture} (1,2) (3,4)\n\\begin{picture}(1,\n2)(\n)\\begin{picture}(1",
    "\\begin{foo}\\begin{foo*}[opt]\\begin{foo}{arg}\\end{foo}\\end{foo*}\\begin{x}\\begin{itemize}{x}"
    "\\begin{verbatim} \n\\begin{ab}  [x\ny] \\begin{ab}\t{z}\\end{x}\\end{ab}*",
    // Commands that keep their argument.
    "\\bibliography{a}\\bibliographystyle{b}\\definecolor{c}{rgb}\\enlargethispage*{1cm}\\enlargethispage{2cm}"
    "\\linebreak[3]\\nolinebreak\\nopagebreak[1]\\nopagenumbers\\pagebreak[2]\\pagecolor{red}"
    "\\pagenumbering{roman}\\pagestyle{empty}\\suppressfloats[t]\\thispagestyle{plain}\\displaybreak[0]"
    "\\pagestyle {x}\\pagestyle{a\nb}\\linebreak [4]",
    "\\let\\foo \\let \\x \\let\\ab* \\let  \\cd\\obeylines \\obeyspaces \\obeywhitespace \\obeylinesx "
    "\\widestnumber\\item \\widestnumber\\x\n",
    "\\ChangeBuffer{a}\\MultLineGap{b}\\ResetBuffer{c}\\captionwidth{d}\\hcorrection{e}\\multlinegap{f}"
    "\\operatorname{g}\\pageheight{h}\\pagewidth{i}\\spreadlines{j}\\spreadmatrixlines{k}\\vcorrection{l}"
    "\\operatorname {m}\\operatorname\n",
    "\\Offset\\ab \\Reset\\cd \\newHL\\ef \\newfontstyle\\gh* \\newhl\\ij \\newnumstyle\\kl \\newpost\\mn "
    "\\newpre\\op \\newstyle\\qr \\newword \\st \\newword\\u",
    // Texinfo.
    "@* @@ @{ @} @** @ x\n@itemize @bullet  \n@itemize\n@table @code\n@ftable @asis\n@vtable @var\n"
    "@end  itemize\n@end table\n@node Top\n@itemize @minus\r\n@end\n@table x\n@itemize ",
    // Sentence ends, blanks, comments, line ends.
    "end.  Next! Yes?\tNo: x}.  y. \n  \t x\n",
    "% first\n   % indented\nx % trailing\n\t%tab\r\n%crlf\r\n\n%last",
    "%a\rb\r\r\n%\r\n\r\r\n x % z\r\r\rw\r\n%\r",
    "a\\\nb\\\r\nc\\\rd\r\ne\n\n\n\\\n% after\n",
    // Control words, escaped characters, words and numbers.
    "\\section*{x} \\foo2bar \\foo2 \\@ \\a@b \\# \\0 \\  \\~ \\{ \\} \\& \\verb \\\\\\ \\",
    "e.g. 3.14x 12.5 12. .5 Mr. abc123 1.2.3 ..5 5.. x.y",
    // Single characters and bytes no rule tells apart.
    "^ _ & { } [ ] ( ) \v \f \r x\r\n@",
    "\x80\xff\x01#+<=>|~ \xc3\xa9t\xc3\xa9",
    "a\0b \0 \\\0 %x\0y\n\0\n@\0\\begin{a\0b}"s,
    // Empty input, a bare line end, and ends without a line end.
    "",
    "\n",
    "last words",
    "x\\",
    "@itemize x",
    "x\r",
    "\\begin{tabular}{l",
};

TEST(ScannerDifferential, FixturesReachEveryRule)
{
    InputFiles files = numbered_files(fixtures);
    RunResult reference = run_reference({"-e"}, files);
    ASSERT_EQ(reference.status, 0) << reference.err;
    std::set<int> seen;
    std::istringstream log(reference.out);
    for (std::string line; std::getline(log, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            seen.insert(std::stoi(line));
    // Rule 118 cannot win: every character is taken by a lower rule.
    for (int rule = 1; rule <= 117; ++rule)
        EXPECT_TRUE(seen.count(rule)) << "no fixture reaches rule " << rule;
    EXPECT_FALSE(seen.count(118));
}

TEST(ScannerDifferential, Fixtures)
{
    expect_same_tokens_every_way(numbered_files(fixtures));
}

// Random strings of the characters and words the rules care about.
std::vector<std::string> random_inputs(unsigned seed, int count)
{
    static const std::vector<std::string> pieces = {
        "\\", "\\", "\\", "@", "@", "{", "}", "[", "]", "(", ")", "$", "$$", "%", "&", "^", "_",
        ".", ",", ";", ":", "!", "?", "*", "\"", " ", " ", "  ", "\t", "\n", "\n", "\r", "\r\n", "\v", "\f",
        "0", "12", "a", "xy", "Z", "#", "~", "\x80", "\xfe", std::string(1, '\0'),
        "begin", "end", "verbatim", "tabular", "math", "displaymath", "itemize", "list", "picture",
        "item", "bibitem", "let", "verb", "obeylines", "pagebreak", "itemitem", "table", "ftable",
        "bullet", "newword", "Offset", "operatorname", "thebibliography", "trivlist", "description",
        "\\begin{", "\\end{", "\\item[", "@itemize ", "@end ", "\\let\\", "\\\\[", "foo",
    };
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::vector<std::string> inputs;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        inputs.push_back(text);
    }
    return inputs;
}

TEST(ScannerDifferential, RandomInputs)
{
    expect_same_tokens_every_way(numbered_files(random_inputs(20240611, 3000)));
}

// Text of ordinary words and blanks, exactly length bytes long.
std::string filler(std::size_t length)
{
    std::string text;
    static const char* const words[] = {"word ", "text, ", "more\n", "x "};
    for (int i = 0; text.size() < length; ++i)
        text += words[i % 4];
    text.resize(length);
    if (!text.empty() && text.back() == '\\')
        text.back() = ' ';
    return text;
}

// Tokens placed so that they start a few bytes before or at the end of the
// first read, or of the full buffer, and run on past it: the engine's and
// flex's own (8192 and 16384 bytes).
TEST(ScannerDifferential, TokensAcrossReadBoundaries)
{
    const std::vector<std::string> tokens = {
        "\\begin{itemize}", "\\begin{tabular} {ll}", "\\\\\r\n", "\\\r\n", "$$.", "@itemize @bullet  \n",
        "wording", "% a comment\n", "a\0b\0c"s, "\\item[one\ntwo]", "\\item[open", "12.5", "\r\n\n",
        "\\begin{picture}(1,2)(3,4)", "\\let\\foo", "e.g.", "  \t  ",
    };
    std::vector<std::string> inputs;
    for (std::size_t boundary : {std::size_t{8192}, std::size_t{16384}, static_cast<std::size_t>(largest_read),
                                 std::size_t{default_buffer_size}})
        for (const std::string& token : tokens) {
            // Every cut of a short token; the ends and the middle of a long one.
            std::set<std::size_t> cuts = {0, 1, 2, token.size() / 2, token.size() - 1, token.size(), token.size() + 1};
            if (token.size() <= 8)
                for (std::size_t before = 0; before <= token.size(); ++before)
                    cuts.insert(before);
            for (std::size_t before : cuts)
                inputs.push_back(filler(boundary - before) + token + filler(100));
        }
    expect_same_tokens_every_way(numbered_files(inputs));
}

// Tokens longer than the buffer make it grow, and so does an unfinished
// token that has to be backed out of.
TEST(ScannerDifferential, TokensLongerThanTheBuffer)
{
    // Sizes as multiples of the engine's buffer, which is the larger one.
    const std::size_t buffer = default_buffer_size;
    const std::vector<std::string> inputs = {
        std::string(buffer * 5 / 2, 'x') + "\n",                      // one word
        "e.g." + std::string(buffer * 5 / 4, 'y') + " z",              // one run of text
        "% " + std::string(buffer * 5 / 4, 'c') + "\nafter",           // one comment
        "\\item[" + filler(buffer * 2) + "] x",                        // an optional argument over many lines
        "\\item[" + filler(buffer * 2),                                // one that never closes: matched as \item
        "\\begin{tabular}{" + std::string(buffer + 600, 'l') + "}",    // a long required argument
        "\\begin{foo}" + std::string(buffer * 5 / 4, ' ') + "x",       // blanks a token may take
        "\\begin{foo}" + std::string(buffer * 5 / 4, ' ') + "[x",      // ... and then has to give back
        std::string(buffer * 3, ' ') + "x",                            // blanks
        "@itemize " + std::string(buffer * 5 / 4, 'b') + "\n",         // trailing context after a long line
        [buffer] { std::string s; for (std::size_t i = 0; i < buffer * 2 / 100; ++i) s += std::string(99, 'n') + '\0'; return s; }(),
    };
    expect_same_tokens_every_way(numbered_files(inputs));
}

} // namespace
