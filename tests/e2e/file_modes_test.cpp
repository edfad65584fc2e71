// --check, --diff and --write end to end: each file formatted on its own,
// reported or replaced, and left exactly as it was whenever anything fails.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Texts whose formatting follows from the rules alone: a run of blanks
// becomes one blank, and a file that is one short line is already formatted.
const std::string formatted = "Fine.\n";
// Two blanks squeezed to one: "a  b\n" formats to unformatted_result, so a test that writes this
// file can compare against that exact text.
const std::string unformatted = "a  b\n";
const std::string unformatted_result = "a b\n";

// A verbatim end with no verbatim open stops the run.
const std::string stops_the_run = "\\begin{center}\nText\n\\end{verbatim}\nnever  reached\n";

// Reads back a file the run left in its folder. A name with a subfolder, such as "locked/bad.tex",
// works the same way because the name is joined after a slash.
std::string in_folder(const RunResult& r, const std::string& name)
{
    return read_file(r.folder + "/" + name);
}

// The files of a folder that the run left, for finding stray temporary files.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator yields entries in no set order. The expected lists below
    // are written in sorted order, so dot names such as ".stderr" come first.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// ---- --check ---------------------------------------------------------------------

TEST(CheckMode, NamesTheFilesThatWouldChangeAndChangesNothing)
{
    // Two of the four files need work. Only those two are named on standard output, one per line
    // in command line order, and status 1 says that some file would change.
    RunResult r = run_quillfold({"--check", "ok.tex", "bad.tex", "ok2.tex", "bad2.tex"},
                                {{"ok.tex", formatted}, {"bad.tex", unformatted}, {"ok2.tex", formatted},
                                 {"bad2.tex", "x   y\n"}});
    EXPECT_EQ(r.out, "bad.tex\nbad2.tex\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    // --check never writes: both unformatted files still hold their input bytes.
    EXPECT_EQ(in_folder(r, "bad.tex"), unformatted);
    EXPECT_EQ(in_folder(r, "bad2.tex"), "x   y\n");
}

TEST(CheckMode, ExitStatus)
{
    // One row per way of ending a run: a label for failure messages, the arguments, the expected
    // status and, when not empty, the exact standard error.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ok.tex", formatted}, {"bad.tex", unformatted}, {"stops.tex", stops_the_run}, {"open.tex", "{a\n"}};
    // Status 2 outranks 1. With bad.tex and missing.tex, the file that would change does not lower
    // the status from 2 to 1.
    const Case cases[] = {
        {"all formatted", {"--check", "ok.tex"}, 0, ""},
        {"one would change", {"--check", "ok.tex", "bad.tex"}, 1, ""},
        {"one cannot be read", {"--check", "bad.tex", "missing.tex"}, 2,
         "quillfold: missing.tex: cannot be read: No such file or directory\n"},
        {"a fatal error", {"--check", "stops.tex", "ok.tex"}, 2, ""},
        {"no file at all", {"--check"}, 2, "quillfold: --check needs files or folders to check\n"},
        {"both modes", {"--check", "--write", "ok.tex"}, 2, "quillfold: --check and --write cannot be used together\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run_quillfold(c.args, files);
        EXPECT_EQ(r.status, c.status) << c.what;
        // An empty err means the row does not check standard error. That is the case for the fatal
        // error row, whose messages are checked in detail below.
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err) << c.what;
        }
    }
    // The fatal error is reported as such, and standard output names no file.
    RunResult stopped = run_quillfold({"--check", "stops.tex"}, files);
    // Both lines are looked for with find rather than compared whole: the formatter's own fatal
    // message, and the per-file line that names stops.tex.
    EXPECT_NE(stopped.err.find("end_verbatim() function called in error"), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("quillfold: stops.tex: formatting stopped with a fatal error\n"), std::string::npos);
    EXPECT_EQ(stopped.out, "");
    // A level diagnostic is printed but leaves the status alone.
    RunResult open = run_quillfold({"--check", "open.tex"}, files);
    // Status 0: the unclosed brace in open.tex is printed with the file name, but it counts
    // neither as a change nor as an error.
    EXPECT_EQ(open.status, 0);
    EXPECT_NE(open.err.find("open.tex:"), std::string::npos) << open.err;
    EXPECT_EQ(open.out, "");
}

TEST(CheckMode, DiffShowsTheChangeAsAUnifiedDiff)
{
    RunResult r = run_quillfold({"--check", "--diff", "ok.tex", "bad.tex"},
                                {{"ok.tex", formatted}, {"bad.tex", "Same.\n\nx  y\n"}});
    // The hunk covers all three lines. The two unchanged lines appear as context with a leading
    // blank, then the old line with '-' and the new one with '+'. ok.tex gives no diff at all.
    EXPECT_EQ(r.out, "--- bad.tex\n"
                     "+++ bad.tex\n"
                     "@@ -1,3 +1,3 @@\n"
                     " Same.\n"
                     " \n"
                     "-x  y\n"
                     "+x y\n");
    EXPECT_EQ(r.status, 1);
    // --diff alone checks as well.
    RunResult alone = run_quillfold({"--diff", "bad.tex"}, {{"bad.tex", unformatted}});
    // For a one-line file the hunk header drops the counts and reads "@@ -1 +1 @@".
    EXPECT_EQ(alone.out, "--- bad.tex\n+++ bad.tex\n@@ -1 +1 @@\n-a  b\n+a b\n");
    EXPECT_EQ(alone.status, 1);
}

TEST(CheckMode, OptionsBeforeEachFileApplyToItAlone)
{
    // Forty-eight characters: one line at width 72, two lines at width 40.
    const std::string line = "alpha bravo charlie delta echo foxtrot golf hot\n";
    // Each -w applies to the file after it. At width 40 narrow.tex would split the 48-character
    // line, so it is named. At 72 wide.tex is already one line, so it is not.
    RunResult r = run_quillfold({"--check", "-w", "40", "narrow.tex", "-w", "72", "wide.tex"},
                                {{"narrow.tex", line}, {"wide.tex", line}});
    EXPECT_EQ(r.out, "narrow.tex\n");
    EXPECT_EQ(r.status, 1);
    // A file with an open brace leaves nothing open for the next one.
    RunResult fresh = run_quillfold({"--check", "open.tex", "ok.tex"}, {{"open.tex", "{a\n"}, {"ok.tex", formatted}});
    // ok.tex must not appear in the diagnostics at all, which shows that the brace left open in
    // open.tex does not carry over into it.
    EXPECT_EQ(fresh.err.find("ok.tex"), std::string::npos) << fresh.err;
}

TEST(CheckMode, TexinfoIsChosenByTheFileName)
{
    // In Texinfo the rest of an @-command's line is its argument, kept as it
    // stands; in TeX the same blanks are squeezed.
    const std::string manual = "@node Top\n@top  The  Manual\n";
    // The three Texinfo names keep the two blanks in "@top  The  Manual" and are not reported.
    // Only m.tex, read as TeX, would squeeze them.
    RunResult r = run_quillfold({"--check", "m.texi", "m.texinfo", "m.txi", "m.tex"},
                                {{"m.texi", manual}, {"m.texinfo", manual}, {"m.txi", manual}, {"m.tex", manual}});
    EXPECT_EQ(r.out, "m.tex\n");
    EXPECT_EQ(r.status, 1);
}

TEST(CheckMode, FoldersAreWalkedForTexFamilyFilesOutsideHiddenFolders)
{
    RunResult r = run_quillfold({"--check", "project"},
                                {{"project/paper.tex", unformatted},
                                 {"project/done.tex", formatted},
                                 {"project/chapters/one.ltx", unformatted},
                                 {"project/manual/guide.texinfo", unformatted},
                                 {"project/manual/short.txi", unformatted},
                                 {"project/manual/full.texi", unformatted},
                                 {"project/notes.txt", unformatted},
                                 {"project/style.sty", unformatted},
                                 {"project/.git/old.tex", unformatted},
                                 {"project/chapters/.cache/two.tex", unformatted}});
    // Only .tex, .ltx, .texi, .texinfo and .txi files are taken. notes.txt and style.sty are
    // passed over, anything under .git or .cache is skipped, and done.tex is already formatted.
    // The names come out sorted by path.
    EXPECT_EQ(r.out, "project/chapters/one.ltx\n"
                     "project/manual/full.texi\n"
                     "project/manual/guide.texinfo\n"
                     "project/manual/short.txi\n"
                     "project/paper.tex\n");
    EXPECT_EQ(r.status, 1);
    // A file named on the command line is formatted whatever its name.
    RunResult named = run_quillfold({"--check", "notes.txt"}, {{"notes.txt", unformatted}});
    // Named directly, a .txt file is checked like any other, so it is reported.
    EXPECT_EQ(named.out, "notes.txt\n");
}

TEST(CheckMode, ManyFilesAreReportedInCommandLineOrder)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> args{"--check"};
    std::string expected;
    // Forty files numbered 100 to 139, all with three digits. Every index not divisible by 3 is
    // unformatted: f100 is fine, f101 and f102 are named, f103 is fine, and so on. That puts 26 of
    // the 40 in expected.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".tex";
        const bool bad = i % 3 != 0;
        files.push_back({name, bad ? unformatted : formatted});
        args.push_back(name);
        if (bad)
            expected += name + "\n";
    }
    RunResult r = run_quillfold(args, files);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 1);
}

TEST(CheckMode, FileWithANulByteIsReportedAndSkipped)
{
    // The length argument is needed. Built from the literal alone, the string would stop at the
    // NUL and hold only "a  b". With 7 it holds a, two blanks, b, NUL, c and the line end.
    const std::string binary = std::string("a  b\0c\n", 7);
    RunResult r = run_quillfold({"--check", "n.tex", "ok.tex"}, {{"n.tex", binary}, {"ok.tex", formatted}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quillfold: n.tex: holds a NUL byte; skipped\n");
    // The skipped file is reported on standard error but gives status 0. ok.tex, being formatted,
    // adds nothing to standard output.
    EXPECT_EQ(r.status, 0);
    RunResult w = run_quillfold({"--write", "n.tex"}, {{"n.tex", binary}});
    // --write leaves the file with the NUL byte exactly as it was.
    EXPECT_EQ(in_folder(w, "n.tex"), binary);
}

// ---- Line ends -------------------------------------------------------------------

TEST(LineEnds, EachFileKeepsItsOwnInPlaceAndStandardOutputTakesCrLf)
{
    RunResult w = run_quillfold({"--write", "unix.tex", "dos.tex"},
                                {{"unix.tex", "a  b\nc\n"}, {"dos.tex", "a  b\r\nc\r\n"}});
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.out, "");
    // The second line is refilled onto the first, so "a  b" and "c" give "a b c". Each file keeps
    // the line end it was read with.
    EXPECT_EQ(in_folder(w, "unix.tex"), "a b c\n");
    EXPECT_EQ(in_folder(w, "dos.tex"), "a b c\r\n");
    // Formatted Unix and DOS files are not changes.
    RunResult c = run_quillfold({"--check", "unix.tex", "dos.tex"}, {{"unix.tex", formatted}, {"dos.tex", "Fine.\r\n"}});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");

    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string output;
    };
    // With -n and no --line-ends, the output gets CRLF. keep follows the first line end of the
    // input, so "a  b\r\nc\n" gives CRLF even though its last line ends in LF. The last row reads
    // empty standard input and writes nothing.
    const Case cases[] = {
        {{"-n", "a.tex"}, "a  b\n", "a b\r\n"},
        {{"-n", "--line-ends=lf", "a.tex"}, "a  b\r\n", "a b\n"},
        {{"-n", "--line-ends=crlf", "a.tex"}, "a  b\n", "a b\r\n"},
        {{"-n", "--line-ends=keep", "a.tex"}, "a  b\nc\n", "a b c\n"},
        {{"-n", "--line-ends=keep", "a.tex"}, "a  b\r\nc\n", "a b c\r\n"},
        {{"-n", "--line-ends=keep"}, "", ""},
    };
    for (const Case& k : cases) {
        RunResult r = run_quillfold(k.args, {{"a.tex", k.input}});
        // k.args[1] labels a failure with the --line-ends option, or with the file name in the
        // first row. Every row has at least two arguments.
        EXPECT_EQ(r.out, k.output) << k.args[1];
        EXPECT_EQ(r.err, "");
    }
    // Standard input keeps its own as well.
    RunResult piped = run_quillfold({"-n", "--line-ends=keep"}, {}, "a  b\n");
    EXPECT_EQ(piped.out, "a b\n");
    // An option given before a file wins over the file's own.
    RunResult told = run_quillfold({"--write", "--line-ends=crlf", "unix.tex"}, {{"unix.tex", "a  b\n"}});
    EXPECT_EQ(in_folder(told, "unix.tex"), "a b\r\n");
    // Any other word is no line end.
    RunResult wrong = run_quillfold({"-n", "--line-ends=mac"}, {}, "x\n");
    EXPECT_EQ(wrong.err.rfind(":1:unrecognized option [--line-ends=mac] ignored\n", 0), 0u) << wrong.err;
    // The ignored option leaves the default for standard output, so "x\n" comes out as "x\r\n".
    EXPECT_EQ(wrong.out, "x\r\n");
}

// ---- --write ---------------------------------------------------------------------

TEST(WriteMode, ReplacesChangedFilesKeepingPermissionsAndLinks)
{
    RunSpec request;
    request.args = {"--write", "private.tex", "link.tex", "ok.tex"};
    request.files = {{"private.tex", unformatted}, {"real/target.tex", unformatted}, {"ok.tex", formatted}};
    // These calls use paths relative to the run folder. private.tex gets mode 0640, and link.tex
    // becomes a symbolic link to real/target.tex.
    request.in_child = [] {
        ::chmod("private.tex", 0640);
        ::symlink("real/target.tex", "link.tex");
    };
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(in_folder(r, "private.tex"), unformatted_result);
    struct stat state {};
    ASSERT_EQ(::stat((r.folder + "/private.tex").c_str(), &state), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so the replaced
    // file must still carry exactly 0640.
    EXPECT_EQ(state.st_mode & 07777, 0640u);
    // The link is still a link, and the formatted text went to its target rather than the link
    // being swapped for a plain file.
    EXPECT_TRUE(fs::is_symlink(r.folder + "/link.tex"));
    EXPECT_EQ(in_folder(r, "real/target.tex"), unformatted_result);
    EXPECT_EQ(in_folder(r, "ok.tex"), formatted);
    // No temporary file is left beside them.
    EXPECT_EQ(names_in(r.folder), (std::vector<std::string>{".stderr", ".stdin", ".stdout", "link.tex", "ok.tex",
                                                           "private.tex", "real"}));
    EXPECT_EQ(names_in(r.folder + "/real"), std::vector<std::string>{"target.tex"});
}

TEST(WriteMode, AFileNamedTwiceIsReplacedOnce)
{
    // a.tex is reached three ways: by name, through ./a.tex, and by walking ".". The run must end
    // with no diagnostic and the file formatted.
    RunResult r = run_quillfold({"--write", "a.tex", "./a.tex", "."}, {{"a.tex", unformatted}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(in_folder(r, "a.tex"), unformatted_result);
}

TEST(WriteMode, AFileThatStopsTheRunIsLeftAsItWas)
{
    RunResult r = run_quillfold({"--write", "stops.tex", "bad.tex"}, {{"stops.tex", stops_the_run + "a  b\n"},
                                                                      {"bad.tex", unformatted}});
    // A fatal error in one file gives status 2 and leaves that file byte for byte as it was,
    // including the "a  b" after the error that was never reached.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("quillfold: stops.tex: formatting stopped with a fatal error; left as it was\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(in_folder(r, "stops.tex"), stops_the_run + "a  b\n");
    // The other file is still formatted.
    EXPECT_EQ(in_folder(r, "bad.tex"), unformatted_result);
}

TEST(WriteMode, AReadOnlyFolderLeavesTheFileIntact)
{
    RunSpec request;
    request.args = {"--write", "locked/bad.tex"};
    request.files = {{"locked/bad.tex", unformatted}};
    // With the folder at 0555, no new file can be made inside it, so nothing can be written beside
    // bad.tex.
    request.in_child = [] {
        ::chmod("locked", 0555);
        // The superuser writes anywhere: the run is made as nobody.
        if (::geteuid() == 0) {
            ::chmod(".", 0755);
            ::chmod(".stdout", 0666);
            ::chmod(".stderr", 0666);
            // If either call fails, the child exits with status 125 rather than run as the
            // superuser. The group goes first, since after setuid the process could no longer
            // change it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(125);
        }
    };
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillfold: locked/bad.tex: cannot be written: Permission denied; left as it was\n");
    EXPECT_EQ(in_folder(r, "locked/bad.tex"), unformatted);
    // Only bad.tex is in the folder afterwards: nothing partly written is left.
    EXPECT_EQ(names_in(r.folder + "/locked"), std::vector<std::string>{"bad.tex"});
    ::chmod((r.folder + "/locked").c_str(), 0755);
}

TEST(WriteMode, AFileSizeLimitLeavesTheFileIntact)
{
    // Formatted, the file is longer than the limit; its diagnostic is not.
    std::string long_text;
    // Sixty "word" with two blanks each make 361 bytes. Formatted, the sixty words with one blank
    // or line end between them and a final line end make 300 bytes, which is over the limit.
    for (int i = 0; i < 60; ++i)
        long_text += "word  ";
    long_text += "\n";
    RunSpec request;
    request.args = {"--write", "big.tex"};
    request.files = {{"big.tex", long_text}};
    request.in_child = [] {
        // Both the soft and the hard limit on file size are 200 bytes, so a write past that fails
        // with File too large.
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillfold: big.tex: cannot be written: File too large; left as it was\n");
    EXPECT_EQ(in_folder(r, "big.tex"), long_text);
    // The folder holds only big.tex and the three dot files, so nothing partly written was left
    // beside big.tex.
    EXPECT_EQ(names_in(r.folder), (std::vector<std::string>{".stderr", ".stdin", ".stdout", "big.tex"}));
}

TEST(WriteMode, WalksFoldersAndIsStableOnItsOwnOutput)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"doc/a.tex", "\\section{One}  Text  here.\n\\begin{itemize}\n\\item  x\n\\end{itemize}\n"},
        {"doc/b.texi", "@node Top\n@top Manual\n\nSome   text.\n"},
    };
    RunSpec request;
    request.args = {"--write", "doc"};
    request.files = files;
    RunResult first = run_quillfold(request);
    EXPECT_EQ(first.status, 0) << first.err;
    // The run of blanks in the body text is squeezed, while the @node and @top lines are kept as
    // written.
    EXPECT_EQ(in_folder(first, "doc/b.texi"), "@node Top\n@top Manual\n\nSome text.\n");
    // What --write wrote, --check finds formatted.
    RunResult again = run_quillfold({"--check", "doc"}, {{"doc/a.tex", in_folder(first, "doc/a.tex")},
                                                         {"doc/b.texi", in_folder(first, "doc/b.texi")}});
    // A second run, given the files --write produced, finds nothing to change, so the output of
    // --write is stable.
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.status, 0);
}
