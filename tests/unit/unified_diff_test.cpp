// The unified diff of --check --diff: hand-worked diffs for the usual shapes, and on random
// texts a strict applier that must turn the old text into the new one with the diff.
#include "driver/unified_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Names the sides "a" and "b" so every non-empty result starts with the shared header below.
std::string diff(std::string_view before, std::string_view after)
{
    std::string out;
    append_unified_diff(out, before, after, "a", "b");
    return out;
}

// The lines "1\n" to "count\n", with the lines named in `changed` (by number) suffixed with "x".
std::string numbered(int count, std::vector<int> changed = {})
{
    // For example numbered(3, {2}) is "1\n2x\n3\n".
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i);
        if (std::find(changed.begin(), changed.end(), i) != changed.end())
            text += 'x';
        text += '\n';
    }
    return text;
}

struct DiffCase {
    const char* what;
    std::string before;
    std::string after;
    std::string expected;
};

// The two file lines that open every diff made by the diff helper.
const std::string header = "--- a\n+++ b\n";

TEST(UnifiedDiff, HandWorkedCases)
{
    const DiffCase cases[] = {
        {"equal texts", "x\ny\n", "x\ny\n", ""},
        {"both empty", "", "", ""},
        {"equal without a last line end", "x\ny", "x\ny", ""},
        {"insert at the start", "b\nc\nd\ne\n", "a\nb\nc\nd\ne\n", header + "@@ -1,3 +1,4 @@\n+a\n b\n c\n d\n"},
        {"insert in the middle", numbered(8), "1\n2\n3\n4\nX\n5\n6\n7\n8\n",
         header + "@@ -2,6 +2,7 @@\n 2\n 3\n 4\n+X\n 5\n 6\n 7\n"},
        {"insert at the end", numbered(5), numbered(6), header + "@@ -3,3 +3,4 @@\n 3\n 4\n 5\n+6\n"},
        {"delete in the middle", numbered(8), "1\n2\n3\n4\n6\n7\n8\n",
         header + "@@ -2,7 +2,6 @@\n 2\n 3\n 4\n-5\n 6\n 7\n 8\n"},
        {"delete the first line", numbered(5), "2\n3\n4\n5\n", header + "@@ -1,4 +1,3 @@\n-1\n 2\n 3\n 4\n"},
        {"change in the middle", numbered(7), numbered(7, {4}),
         header + "@@ -1,7 +1,7 @@\n 1\n 2\n 3\n-4\n+4x\n 5\n 6\n 7\n"},
        {"change the only line", "a\n", "b\n", header + "@@ -1 +1 @@\n-a\n+b\n"},
        {"delete one line off the front and add one at the back", "a\nb\nc\n", "b\nc\nd\n",
         header + "@@ -1,3 +1,3 @@\n-a\n b\n c\n+d\n"},
        {"two distant changes make two hunks", numbered(20), numbered(20, {3, 15}),
         header + "@@ -1,6 +1,6 @@\n 1\n 2\n-3\n+3x\n 4\n 5\n 6\n"
                  "@@ -12,7 +12,7 @@\n 12\n 13\n 14\n-15\n+15x\n 16\n 17\n 18\n"},
        {"six lines apart: the contexts touch and the hunks merge", numbered(20), numbered(20, {5, 12}),
         header + "@@ -2,14 +2,14 @@\n 2\n 3\n 4\n-5\n+5x\n 6\n 7\n 8\n 9\n 10\n 11\n-12\n+12x\n 13\n 14\n 15\n"},
        {"seven lines apart: two hunks", numbered(20), numbered(20, {5, 13}),
         header + "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+5x\n 6\n 7\n 8\n"
                  "@@ -10,7 +10,7 @@\n 10\n 11\n 12\n-13\n+13x\n 14\n 15\n 16\n"},
        {"no line end at the end before", "a\nb", "a\nb\n",
         header + "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        {"no line end at the end after", "a\nb\n", "a\nc",
         header + "@@ -1,2 +1,2 @@\n a\n-b\n+c\n\\ No newline at end of file\n"},
        {"no line end on either side, last line as context", "a\nb\nc", "A\nb\nc",
         header + "@@ -1,3 +1,3 @@\n-a\n+A\n b\n c\n\\ No newline at end of file\n"},
        {"no line end on either side, both last lines changed", "a\nb", "a\nc",
         header + "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n"},
        {"CR LF against LF is a change, bytes kept", "a\r\nb\r\nc\r\n", "a\r\nb\nc\r\n",
         header + "@@ -1,3 +1,3 @@\n a\r\n-b\r\n+b\n c\r\n"},
        {"a lone CR is no line end", "a\rb\n", "a\nb\n", header + "@@ -1 +1,2 @@\n-a\rb\n+a\n+b\n"},
        {"empty before", "", "1\n2\n3\n", header + "@@ -0,0 +1,3 @@\n+1\n+2\n+3\n"},
        {"empty before, one line", "", "1\n", header + "@@ -0,0 +1 @@\n+1\n"},
        {"empty after", "1\n2\n", "", header + "@@ -1,2 +0,0 @@\n-1\n-2\n"},
        {"empty after, one line without a line end", "x", "", header + "@@ -1 +0,0 @@\n-x\n\\ No newline at end of file\n"},
    };
    for (const DiffCase& c : cases) {
        // Labels any failure with the case's description.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(diff(c.before, c.after), c.expected);
    }
}

TEST(UnifiedDiff, AppendsToWhatIsThereAndUsesTheNamesGiven)
{
    // Existing content must be kept, and a diff of equal texts must append nothing.
    std::string out = "kept\n";
    append_unified_diff(out, "a\n", "b\n", "dir/old name.tex", "dir/old name.tex (formatted)");
    EXPECT_EQ(out, "kept\n--- dir/old name.tex\n+++ dir/old name.tex (formatted)\n@@ -1 +1 @@\n-a\n+b\n");
    append_unified_diff(out, "same\n", "same\n", "x", "y");
    EXPECT_EQ(out, "kept\n--- dir/old name.tex\n+++ dir/old name.tex (formatted)\n@@ -1 +1 @@\n-a\n+b\n");
}

// Every line of a rewritten file changes: one hunk, all deletions before all insertions.
TEST(UnifiedDiff, CompletelyRewrittenLargeFile)
{
    // 100000 lines, all changed. The expected diff is one hunk covering both full ranges, every
    // '-' line before every '+' line, with the CR LF bytes kept.
    constexpr int count = 100000;
    std::string before, after;
    std::string expected = header + "@@ -1,100000 +1,100000 @@\n";
    std::string removed, added;
    for (int i = 0; i < count; ++i) {
        before += "old line " + std::to_string(i) + "\r\n";
        after += "new line " + std::to_string(i) + "\r\n";
    }
    for (int i = 0; i < count; ++i)
        expected += "-old line " + std::to_string(i) + "\r\n";
    for (int i = 0; i < count; ++i)
        expected += "+new line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(diff(before, after), expected);
}

// --- A strict applier ---------------------------------------------------------

struct BadDiff : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each piece keeps its '\n'; a last piece without one is kept as it is, and an empty text gives no
// lines. Only '\n' splits, so a lone '\r' stays inside a line.
std::vector<std::string_view> split_after_newlines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// Reads a decimal number from the front of text and consumes it. No digits, or a value too large
// for long, raise BadDiff.
long read_number(std::string_view& text)
{
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        throw BadDiff("number expected in a hunk header");
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// Consumes expected from the front of text, or raises BadDiff naming it.
void expect_text(std::string_view& text, std::string_view expected)
{
    if (text.substr(0, expected.size()) != expected)
        throw BadDiff("hunk header: \"" + std::string(expected) + "\" expected");
    text.remove_prefix(expected.size());
}

// A range "start[,count]" read into a 0-based first line and a count; "a,0" names the line before.
std::pair<long, long> read_range(std::string_view& text)
{
    // For example "2,6" gives {1, 6}, "5" gives {4, 1}, and "0,0" gives {0, 0}.
    long start = read_number(text);
    long count = 1;
    if (!text.empty() && text.front() == ',') {
        text.remove_prefix(1);
        count = read_number(text);
        // The applier is stricter than patch: an explicit ",1" counts as a malformed diff.
        if (count == 1)
            throw BadDiff("a count of 1 is written without \",1\"");
    }
    return {count == 0 ? start : start - 1, count};
}

// Applies `patch` to `before` as patch would, and checks on the way what a unified diff
// of this program promises: the headers, ranges that match the hunk bodies and each other,
// context and removed lines equal to `before`, three lines of context wherever the text
// has them, and hunks whose changes lie more than six unchanged lines apart.
std::string apply_diff(std::string_view before, std::string_view patch)
{
    // Split before the empty check, since the hunk loop indexes these lines.
    const std::vector<std::string_view> old_lines = split_after_newlines(before);
    // No diff means no change, so the caller's comparison then requires the two texts to be equal.
    if (patch.empty())
        return std::string(before);
    std::vector<std::string_view> lines = split_after_newlines(patch);
    // Two file lines and at least one hunk header.
    if (lines.size() < 3 || lines[0] != "--- a\n" || lines[1] != "+++ b\n")
        throw BadDiff("headers \"--- a\" and \"+++ b\" expected");
    std::string result;
    long copied = 0;          // old lines dealt with
    long written = 0;         // new lines written
    long last_change_end = -1; // old line after the last change of the previous hunk
    // Starts past the two file lines.
    std::size_t at = 2;
    while (at < lines.size()) {
        std::string_view head = lines[at++];
        expect_text(head, "@@ -");
        auto [old_start, old_count] = read_range(head);
        expect_text(head, " +");
        auto [new_start, new_count] = read_range(head);
        expect_text(head, " @@\n");
        if (!head.empty())
            throw BadDiff("hunk header too long");
        // Hunks must move forward through the old text and end inside it.
        if (old_start < copied || old_start + old_count > static_cast<long>(old_lines.size()))
            throw BadDiff("hunk out of order or out of range");
        // Old lines between hunks are copied unchanged, and count as written on the new side too.
        for (; copied < old_start; ++copied, ++written)
            result += old_lines[static_cast<std::size_t>(copied)];
        // Each hunk's new start must equal the number of lines written so far, which keeps the old
        // and new ranges in step from hunk to hunk.
        if (new_start != written)
            throw BadDiff("new start " + std::to_string(new_start) + " where " + std::to_string(written) +
                          " lines are written");

        // context_run counts unchanged lines since the last change. leading is the context before
        // the first change, or -1 while none is seen. first_change and change_end are old-text
        // indexes: where the first change sits, and the line after the last one.
        long old_seen = 0, new_seen = 0, context_run = 0, leading = -1, first_change = -1, change_end = -1;
        while (at < lines.size() && !lines[at].starts_with("@@")) {
            std::string_view line = lines[at++];
            // Pieces from split_after_newlines are never empty, so front() always has a character.
            char mark = line.front();
            std::string_view content = line.substr(1);
            // The marker belongs to the line just read. That line must show a printed '\n', which
            // is dropped because the text itself has none there.
            if (at < lines.size() && lines[at] == "\\ No newline at end of file\n") {
                ++at;
                if (!content.ends_with('\n'))
                    throw BadDiff("marked line without a printed line end");
                content.remove_suffix(1);
            }
            // Context and removed lines must match the next old line and consume it.
            if (mark == ' ' || mark == '-') {
                if (copied >= static_cast<long>(old_lines.size()) ||
                    old_lines[static_cast<std::size_t>(copied)] != content)
                    throw BadDiff("context or removed line differs from the old text");
                ++copied;
                ++old_seen;
            }
            // Context and added lines go into the result.
            if (mark == ' ' || mark == '+') {
                result += content;
                ++written;
                ++new_seen;
            }
            if (mark != ' ' && mark != '-' && mark != '+')
                throw BadDiff("hunk line with mark '" + std::string(1, mark) + "'");
            if (mark == ' ') {
                ++context_run;
                continue;
            }
            // For '-', copied has already moved past the removed line, so 1 is subtracted. For
            // '+', copied is the old index the insertion stands at.
            if (leading < 0) {
                leading = context_run;
                first_change = copied - (mark == '-');
            } else if (context_run > 6) {
                throw BadDiff("changes more than six lines apart share a hunk");
            }
            context_run = 0;
            // The old index just after this change, used for trailing context and the gap to the
            // next hunk.
            change_end = copied;
        }
        if (leading < 0)
            throw BadDiff("hunk without changes");
        if (old_seen != old_count || new_seen != new_count)
            throw BadDiff("hunk counts differ from its body");
        // Leading context must be three lines, or all of them when fewer than three come before
        // the first change.
        if (leading != std::min(3L, first_change))
            throw BadDiff("leading context is not 3 lines where the text has them");
        // Trailing context must be three lines, or every old line left after the last change when
        // fewer remain.
        if (context_run != std::min(3L, static_cast<long>(old_lines.size()) - change_end))
            throw BadDiff("trailing context is not 3 lines where the text has them");
        if (last_change_end >= 0 && first_change - last_change_end <= 6)
            throw BadDiff("hunks whose contexts touch are not merged");
        last_change_end = change_end;
    }
    // Old lines after the last hunk are copied as they are.
    for (; copied < static_cast<long>(old_lines.size()); ++copied)
        result += old_lines[static_cast<std::size_t>(copied)];
    return result;
}

// The fewest lines a diff can delete and insert: both lengths less twice the longest common subsequence.
long fewest_changed_lines(std::string_view before, std::string_view after)
{
    // common[i][j] is the length of the longest common subsequence of a[i..] and b[j..], filled
    // from the ends. For "a\nb\nc\n" against "b\nc\nd\n" it is 2, so 3 + 3 - 4 = 2 lines must
    // change. The table takes (n + 1)(m + 1) longs, so this suits only short texts.
    auto a = split_after_newlines(before);
    auto b = split_after_newlines(after);
    std::vector<std::vector<long>> common(a.size() + 1, std::vector<long>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    return static_cast<long>(a.size() + b.size()) - 2 * common[0][0];
}

// Starts past the two file lines. Hunk headers begin with '@' and markers with '\\', so only
// removed and added lines are counted.
long changed_lines(std::string_view patch)
{
    long count = 0;
    auto lines = split_after_newlines(patch);
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (lines[i].front() == '-' || lines[i].front() == '+')
            ++count;
    return count;
}

// Random texts over a few lines, so that many lines repeat; CR LF lines and a missing last line end among them.
class RandomTexts {
public:
    // A fixed seed makes every run draw the same texts, so failures can be repeated.
    explicit RandomTexts(unsigned seed) : engine_(seed) {}

    std::string text(int max_lines)
    {
        // Between 0 and max_lines lines.
        std::vector<std::string> lines(static_cast<std::size_t>(pick(max_lines + 1)));
        for (auto& line : lines)
            line = word();
        return join(lines);
    }

    // A text made from `before` by a few random deletions, insertions and changes.
    std::string edited(const std::string& before)
    {
        std::vector<std::string> lines;
        // The last line gets its line end back, so edits never leave a line without one in the
        // middle.
        for (std::string_view line : split_after_newlines(before))
            lines.emplace_back(line);
        if (!lines.empty() && !lines.back().ends_with('\n'))
            lines.back() += '\n';
        // Zero to four edits. An index equal to the line count means inserting at the end; a
        // delete or change there does nothing.
        for (int edits = pick(5); edits > 0; --edits) {
            std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(lines.size()) + 1));
            switch (pick(3)) {
            case 0:
                lines.insert(lines.begin() + static_cast<long>(at), word());
                break;
            case 1:
                if (at < lines.size())
                    lines.erase(lines.begin() + static_cast<long>(at));
                break;
            default:
                if (at < lines.size())
                    lines[at] = word();
            }
        }
        return join(lines);
    }

    // Uniform over 0 to below - 1, so below must be at least 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(engine_); }

private:
    std::string word()
    {
        // Few distinct lines, so lines repeat and many diffs are equally short. CR LF variants and
        // an empty line are among them.
        static constexpr std::string_view words[] = {"a\n", "b\n", "c\n", "a\r\n", "b\r\n", "\n", "\\item x\n"};
        return std::string(words[pick(static_cast<int>(std::size(words)))]);
    }

    // The lines joined; now and then the last one loses its line end.
    std::string join(std::vector<std::string>& lines)
    {
        // One time in four. If the last line is "\n" it becomes empty and the text still ends with
        // a line end. "a\r\n" becomes "a\r", leaving a lone CR at the end.
        if (!lines.empty() && pick(4) == 0)
            lines.back().pop_back();
        std::string text;
        for (const auto& line : lines)
            text += line;
        return text;
    }

    // Deterministic per seed across platforms, as std::mt19937 is fully specified.
    std::mt19937 engine_;
};

TEST(UnifiedDiff, RandomTextsApplyBackWithTheFewestChanges)
{
    RandomTexts random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Every third round uses texts of at most 6 lines, so empty and tiny texts come up often.
        std::string before = random.text(round % 3 == 0 ? 6 : 30);
        // Even rounds make a text close to the old one; odd rounds make an unrelated one.
        std::string after = round % 2 == 0 ? random.edited(before) : random.text(30);
        std::string patch = diff(before, after);
        SCOPED_TRACE("before:\n" + before + "\nafter:\n" + after + "\ndiff:\n" + patch);
        try {
            // The applier signals a broken diff by throwing BadDiff, which is reported as a
            // failure with its message.
            ASSERT_EQ(apply_diff(before, patch), after);
        } catch (const BadDiff& bad) {
            FAIL() << bad.what();
        }
        // The diff must be minimal: as many '-' and '+' lines as the longest common subsequence
        // leaves.
        ASSERT_EQ(changed_lines(patch), fewest_changed_lines(before, after));
    }
}

// A search cut short after a few edits settles for cuts that are not the best, near the
// edges of the ranges: the diff may be longer, but must still be one that applies.
TEST(UnifiedDiff, SearchCutShortStillGivesADiffThatApplies)
{
    RandomTexts random(5150);
    for (int round = 0; round < 3000; ++round) {
        std::string before = random.text(40);
        std::string after = round % 2 == 0 ? random.edited(before) : random.text(40);
        // The limit cycles through 1 to 4; minimality is not checked here, only that the diff
        // applies.
        const std::ptrdiff_t limit = 1 + round % 4;
        std::string patch;
        append_unified_diff(patch, before, after, "a", "b", limit);
        SCOPED_TRACE("limit " + std::to_string(limit) + "\nbefore:\n" + before + "\nafter:\n" + after +
                     "\ndiff:\n" + patch);
        try {
            ASSERT_EQ(apply_diff(before, patch), after);
        } catch (const BadDiff& bad) {
            FAIL() << bad.what();
        }
    }
}

// Texts that share every line but in another order make the search long; the result must
// still apply, and come in reasonable time.
TEST(UnifiedDiff, LargeShuffledTextsStillApply)
{
    RandomTexts random(7);
    std::string before, after;
    // 100000 lines per side, each drawn from four words independently, so the texts share little
    // order.
    const std::string_view words[] = {"a\n", "b\n", "\n", "\\item\r\n"};
    for (int i = 0; i < 100000; ++i) {
        before += words[random.pick(4)];
        after += words[random.pick(4)];
    }
    auto start = std::chrono::steady_clock::now();
    std::string patch = diff(before, after);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Wall-clock bound on building the diff alone, not on applying it.
    EXPECT_LT(seconds, 30.0);
    try {
        EXPECT_EQ(apply_diff(before, patch), after);
    } catch (const BadDiff& bad) {
        FAIL() << bad.what();
    }
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Read in binary, so CR bytes reach the comparison untouched.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view text)
{
    // The temporary stream writes the text and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

// GNU patch, where the machine has it, reads the diffs as we mean them.
TEST(UnifiedDiff, GnuPatchAppliesTheDiffs)
{
    // Skips the test when no patch program can be run.
    if (std::system("patch --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "patch is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "quillfold-diff-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX of the template in place and creates the folder, which
    // is why the string's writable buffer is passed.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    RandomTexts random(99);
    for (int round = 0; round < 60; ++round) {
        std::string before = random.text(30);
        std::string after = round % 2 == 0 ? random.edited(before) : random.text(30);
        std::string patch = diff(before, after);
        // Equal texts give an empty diff, which is not passed to patch.
        if (patch.empty())
            continue;
        SCOPED_TRACE("before:\n" + before + "\nafter:\n" + after + "\ndiff:\n" + patch);
        write_file(folder / "before", before);
        write_file(folder / "diff", patch);
        // Removes the last round's output, so a stale file cannot pass the comparison.
        std::filesystem::remove(folder / "after");
        // -o writes the patched text to "after" and leaves "before" as it is. The folder name is
        // quoted for the shell.
        std::string command = "cd '" + folder.string() +
                              "' && patch --binary --quiet --force --no-backup-if-mismatch -o after before diff "
                              ">/dev/null 2>&1";
        // patch must exit with status 0, so it must have applied every hunk.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(read_file(folder / "after"), after);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
