// The shipped style file, styles/qfold.ini: it loads without a diagnostic,
// keeps today's verbatim-like LaTeX environments and Texinfo's newer commands
// as written, and leaves the built-in vocabulary's own commands alone.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string shipped = std::string(QUILLFOLD_SOURCE_DIR) + "/styles/qfold.ini";

RunResult run_with_shipped(std::vector<std::string> options, const std::string& input)
{
    options.insert(options.begin(), {"-n", "-s", shipped});
    return run_quillfold(options, {}, input);
}

TEST(ShippedStyles, LoadsWithoutDiagnostic)
{
    RunResult r = run_with_shipped({}, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Each input is already formatted as quillfold would format it, so it must
// come out unchanged; without the style file each would be refilled or reported.
TEST(ShippedStyles, KeepsDocumentsAsWritten)
{
    struct Case {
        bool texinfo;
        const char* text;
    };
    const Case cases[] = {
        // Bodies of code, listings and written files.
        {false, "\\begin{lstlisting}[language=C]\nint  x;   % kept\n\\end{lstlisting}\n"},
        {false, "\\begin{minted}{python}\nx  =  1\n\\end{minted}\n"},
        {false, "\\begin{Verbatim}[numbers=left]\n  a   b\n\\end{Verbatim}\n"},
        {false, "\\begin{SaveVerbatim}{s}\n a  b\n\\end{SaveVerbatim}\n"},
        {false, "\\begin{filecontents*}{a.tex}\nx   y\n\\end{filecontents*}\n"},
        {false, "\\begin{alltt}\n  a   \\textbf{b}\n\\end{alltt}\n"},
        // Line commands, blocks, raw and definition blocks, inline commands.
        {true, "@setfilename a.info\n@documentencoding UTF-8\nText.\n"},
        {true, "@ifnottex\n@node Top\n@top T\n@end ifnottex\n"},
        {true, "@macro twice{t}\n\\t\\   \\t\\\n@end macro\n"},
        {true, "@multitable @columnfractions .5 .5\n@headitem A @tab B\n@item a @tab b\n@end multitable\n"},
        {true, "@deftypemethod C int f (int x)\n@deftypemethodx C int g ()\nBody   text.\n@end deftypemethod\n"},
        {true, "@html\n<p>a   b</p>\n@end html\n"},
        {true, "A @verb{| a   b |} c.\n"},
        {true, "@appendix Notes\nText.\n"},
        {true, "@float Figure,f\n@image{f}\n@caption{A figure.}\n@end float\n"},
        {true, "Text.\n@insertcopying\nMore @acronym{GNU} and @email{a@@b.org}.\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run_with_shipped(c.texinfo ? std::vector<std::string>{"-@"} : std::vector<std::string>{},
                                       c.text);
        EXPECT_EQ(r.out, crlf(c.text)) << c.text;
        EXPECT_EQ(r.err, "") << c.text;
        EXPECT_EQ(r.status, 0) << c.text;
    }
}

// \comment is a built-in environment command: the style file must not turn it
// into the opener of a verbatim body.
TEST(ShippedStyles, BuiltInEnvironmentCommandsKeepTheirMeaning)
{
    const std::string input = "\\comment\nSome   words.\n\\endcomment\n";
    RunResult with = run_with_shipped({}, input);
    RunResult without = run_quillfold({"-n"}, {}, input);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.status, 0);
}

} // namespace
