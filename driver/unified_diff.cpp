// A unified diff of two texts: lines are numbered by hashing, the changed lines are
// found with Myers' O(ND) search in linear space, and the changes are printed as hunks.
#include "driver/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Index = std::ptrdiff_t;
using LineId = std::uint32_t;

constexpr Index context_lines = 3;

// The lines of a text; each keeps its '\n' (and a CR before it), the last one may lack it.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// One number per line, equal for byte-equal lines, so that the search compares integers:
// a line is hashed once, and its bytes are compared only with lines of the same hash.
struct LineIds {
    std::vector<LineId> before;
    std::vector<LineId> after;
    LineId distinct = 0;
};

LineIds number_lines(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after)
{
    LineIds ids;
    std::unordered_map<std::string_view, LineId> known;
    known.reserve(before.size() + after.size());
    auto number = [&](std::string_view line) {
        auto [place, added] = known.try_emplace(line, ids.distinct);
        if (added)
            ++ids.distinct;
        return place->second;
    };
    ids.before.reserve(before.size());
    for (std::string_view line : before)
        ids.before.push_back(number(line));
    ids.after.reserve(after.size());
    for (std::string_view line : after)
        ids.after.push_back(number(line));
    return ids;
}

// Myers' search for a shortest edit script, in the linear-space form: a range is cut at
// a point of a shortest path, found where the furthest-reaching paths from its two ends
// meet, until one side of each piece is empty. Past `edit_limit` edits in one range the
// search stops looking for the best cut and takes the point that got furthest, so that
// texts that share little but many repeated lines do not cost (N+M) * D steps; the
// script is then still correct, only perhaps not the shortest.
class EditSearch {
public:
    EditSearch(const std::vector<LineId>& a, const std::vector<LineId>& b, std::vector<char>& gone_a,
               std::vector<char>& gone_b, Index edit_limit)
        : a_(a), b_(b), gone_a_(gone_a), gone_b_(gone_b),
          // Diagonals k = x - y run from -M to N, with one guard cell at each end.
          forward_(a.size() + b.size() + 3), backward_(a.size() + b.size() + 3),
          offset_(static_cast<Index>(b.size()) + 1), edit_limit_(std::max<Index>(edit_limit, 1))
    {
    }

    // Marks in gone_a the lines of a that are deleted and in gone_b those of b that are inserted.
    void run()
    {
        struct Range {
            Index xoff, xlim, yoff, ylim;
        };
        std::vector<Range> pending{{0, static_cast<Index>(a_.size()), 0, static_cast<Index>(b_.size())}};
        while (!pending.empty()) {
            auto [xoff, xlim, yoff, ylim] = pending.back();
            pending.pop_back();
            while (xoff < xlim && yoff < ylim && a_[xoff] == b_[yoff]) {
                ++xoff;
                ++yoff;
            }
            while (xoff < xlim && yoff < ylim && a_[xlim - 1] == b_[ylim - 1]) {
                --xlim;
                --ylim;
            }
            if (xoff == xlim || yoff == ylim) {
                mark(xoff, xlim, yoff, ylim);
                continue;
            }
            auto [x, y] = split(xoff, xlim, yoff, ylim);
            if ((x == xoff && y == yoff) || (x == xlim && y == ylim)) {
                // A cut that leaves the range whole would never end; count it all as changed.
                mark(xoff, xlim, yoff, ylim);
                continue;
            }
            pending.push_back({x, xlim, y, ylim});
            pending.push_back({xoff, x, yoff, y});
        }
    }

private:
    static constexpr Index forward_none = -1;
    static constexpr Index backward_none = std::numeric_limits<Index>::max();

    struct Point {
        Index x, y;
    };

    void mark(Index xoff, Index xlim, Index yoff, Index ylim)
    {
        std::fill(gone_a_.begin() + xoff, gone_a_.begin() + xlim, 1);
        std::fill(gone_b_.begin() + yoff, gone_b_.begin() + ylim, 1);
    }

    Index& forward(Index k) { return forward_[static_cast<std::size_t>(k + offset_)]; }
    Index& backward(Index k) { return backward_[static_cast<std::size_t>(k + offset_)]; }

    // A point on a shortest path through the range, which has neither a common first
    // nor a common last line and no empty side. forward(k) holds the furthest x reached
    // on diagonal k from (xoff, yoff) with d edits, backward(k) the smallest x reached
    // from (xlim, ylim).
    Point split(Index xoff, Index xlim, Index yoff, Index ylim)
    {
        const Index dmin = xoff - ylim;
        const Index dmax = xlim - yoff;
        const Index fmid = xoff - yoff;
        const Index bmid = xlim - ylim;
        // With an odd difference the paths can first meet after a forward step, else after a backward one.
        const bool odd = (bmid - fmid) % 2 != 0;
        Index fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
        forward(fmid) = xoff;
        backward(bmid) = xlim;
        for (Index d = 1;; ++d) {
            // Widen by one diagonal on each side while the range allows, else narrow to keep the parity.
            if (fmin > dmin)
                forward(--fmin - 1) = forward_none;
            else
                ++fmin;
            if (fmax < dmax)
                forward(++fmax + 1) = forward_none;
            else
                --fmax;
            for (Index k = fmax; k >= fmin; k -= 2) {
                // A step right from k-1 or down from k+1; one that would leave the range
                // is replaced by the point where diagonal k meets its edge, which the
                // same number of edits reaches.
                Index x = std::max(forward(k - 1) + 1, forward(k + 1));
                x = std::min({x, xlim, ylim + k});
                Index y = x - k;
                while (x < xlim && y < ylim && a_[x] == b_[y]) {
                    ++x;
                    ++y;
                }
                forward(k) = x;
                if (odd && bmin <= k && k <= bmax && backward(k) <= x)
                    return {x, y};
            }

            if (bmin > dmin)
                backward(--bmin - 1) = backward_none;
            else
                ++bmin;
            if (bmax < dmax)
                backward(++bmax + 1) = backward_none;
            else
                --bmax;
            for (Index k = bmax; k >= bmin; k -= 2) {
                Index x = std::min(backward(k - 1), backward(k + 1) - 1);
                x = std::max({x, xoff, yoff + k});
                Index y = x - k;
                while (x > xoff && y > yoff && a_[x - 1] == b_[y - 1]) {
                    --x;
                    --y;
                }
                backward(k) = x;
                if (!odd && fmin <= k && k <= fmax && x <= forward(k))
                    return {x, y};
            }

            if (d >= edit_limit_)
                return furthest_point(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax);
        }
    }

    // Of the points the search reached from either end, the one furthest from its end.
    Point furthest_point(Index xoff, Index xlim, Index yoff, Index ylim, Index fmin, Index fmax, Index bmin,
                         Index bmax)
    {
        Point best{xoff, yoff};
        Index best_progress = 0;
        for (Index k = fmax; k >= fmin; k -= 2) {
            Index x = forward(k);
            Index progress = (x - xoff) + (x - k - yoff);
            if (progress > best_progress) {
                best = {x, x - k};
                best_progress = progress;
            }
        }
        for (Index k = bmax; k >= bmin; k -= 2) {
            Index x = backward(k);
            Index progress = (xlim - x) + (ylim - (x - k));
            if (progress > best_progress) {
                best = {x, x - k};
                best_progress = progress;
            }
        }
        return best;
    }

    const std::vector<LineId>& a_;
    const std::vector<LineId>& b_;
    std::vector<char>& gone_a_;
    std::vector<char>& gone_b_;
    std::vector<Index> forward_;
    std::vector<Index> backward_;
    Index offset_;
    Index edit_limit_;
};

// Marks the lines of `before` that a shortest edit script deletes and those of `after` it inserts.
void find_changes(const LineIds& ids, std::vector<char>& deleted, std::vector<char>& inserted, Index edit_limit)
{
    const auto& a = ids.before;
    const auto& b = ids.after;
    std::size_t start = 0;
    std::size_t a_end = a.size();
    std::size_t b_end = b.size();
    while (start < a_end && start < b_end && a[start] == b[start])
        ++start;
    while (a_end > start && b_end > start && a[a_end - 1] == b[b_end - 1]) {
        --a_end;
        --b_end;
    }

    // A line that the other text lacks is changed whatever the script: leaving such lines
    // out of the search keeps it short when most lines were rewritten.
    std::vector<char> in_before(ids.distinct, 0);
    std::vector<char> in_after(ids.distinct, 0);
    for (std::size_t i = start; i < a_end; ++i)
        in_before[a[i]] = 1;
    for (std::size_t j = start; j < b_end; ++j)
        in_after[b[j]] = 1;
    std::vector<LineId> kept_a, kept_b;
    std::vector<std::size_t> place_a, place_b;
    for (std::size_t i = start; i < a_end; ++i) {
        if (in_after[a[i]]) {
            kept_a.push_back(a[i]);
            place_a.push_back(i);
        } else {
            deleted[i] = 1;
        }
    }
    for (std::size_t j = start; j < b_end; ++j) {
        if (in_before[b[j]]) {
            kept_b.push_back(b[j]);
            place_b.push_back(j);
        } else {
            inserted[j] = 1;
        }
    }

    std::vector<char> gone_a(kept_a.size(), 0);
    std::vector<char> gone_b(kept_b.size(), 0);
    EditSearch(kept_a, kept_b, gone_a, gone_b, edit_limit).run();
    for (std::size_t i = 0; i < kept_a.size(); ++i)
        if (gone_a[i])
            deleted[place_a[i]] = 1;
    for (std::size_t j = 0; j < kept_b.size(); ++j)
        if (gone_b[j])
            inserted[place_b[j]] = 1;
}

// One place where lines are deleted from `before` and inserted from `after`: [start, end) in each.
struct Change {
    Index before_start, before_end, after_start, after_end;
};

// The changes in order, each between two runs of unchanged lines.
std::vector<Change> collect_changes(const std::vector<char>& deleted, const std::vector<char>& inserted)
{
    const Index n = static_cast<Index>(deleted.size());
    const Index m = static_cast<Index>(inserted.size());
    std::vector<Change> changes;
    Index i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !deleted[i] && !inserted[j]) {
            ++i;
            ++j;
            continue;
        }
        Change change{i, i, j, j};
        while (i < n && deleted[i])
            ++i;
        while (j < m && inserted[j])
            ++j;
        if (i == change.before_start && j == change.after_start) {
            // Unchanged lines left over on one side only: the marks disagree; count the rest as changed.
            i = n;
            j = m;
        }
        change.before_end = i;
        change.after_end = j;
        changes.push_back(change);
    }
    return changes;
}

// A hunk header's range in GNU form: "start,count", "start" alone for one line, and for
// no lines the number of the line before.
void append_range(std::string& out, Index start, Index count)
{
    if (count == 1) {
        out += std::to_string(start + 1);
        return;
    }
    out += std::to_string(count == 0 ? start : start + 1);
    out += ',';
    out += std::to_string(count);
}

// One line of a hunk; a last line without a line end gets one, then GNU diff's marker.
void append_line(std::string& out, char mark, std::string_view line)
{
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n')
        out += "\n\\ No newline at end of file\n";
}

// The lines [from, to) of a text, each with the mark of its kind.
void append_lines(std::string& out, char mark, const std::vector<std::string_view>& lines, Index from, Index to)
{
    for (Index i = from; i < to; ++i)
        append_line(out, mark, lines[static_cast<std::size_t>(i)]);
}

} // namespace

// The diff proper: which lines change, then the hunks around them.
void append_unified_diff(std::string& out, std::string_view before, std::string_view after,
                         std::string_view before_name, std::string_view after_name, std::ptrdiff_t edit_limit)
{
    if (before == after)
        return;
    const std::vector<std::string_view> old_lines = split_lines(before);
    const std::vector<std::string_view> new_lines = split_lines(after);
    std::vector<char> deleted(old_lines.size(), 0);
    std::vector<char> inserted(new_lines.size(), 0);
    find_changes(number_lines(old_lines, new_lines), deleted, inserted, edit_limit);
    const std::vector<Change> changes = collect_changes(deleted, inserted);
    if (changes.empty())
        return;

    out += "--- ";
    out += before_name;
    out += "\n+++ ";
    out += after_name;
    out += '\n';
    const Index old_count = static_cast<Index>(old_lines.size());
    for (std::size_t first = 0; first < changes.size();) {
        // Changes whose contexts would overlap or touch share one hunk.
        std::size_t last = first;
        while (last + 1 < changes.size() &&
               changes[last + 1].before_start - changes[last].before_end <= 2 * context_lines)
            ++last;
        const Change& head = changes[first];
        const Change& tail = changes[last];
        const Index leading = std::min(context_lines, head.before_start);
        const Index trailing = std::min(context_lines, old_count - tail.before_end);
        const Index old_start = head.before_start - leading;
        const Index new_start = head.after_start - leading;

        out += "@@ -";
        append_range(out, old_start, tail.before_end + trailing - old_start);
        out += " +";
        append_range(out, new_start, tail.after_end + trailing - new_start);
        out += " @@\n";
        append_lines(out, ' ', old_lines, old_start, head.before_start);
        for (std::size_t c = first; c <= last; ++c) {
            append_lines(out, '-', old_lines, changes[c].before_start, changes[c].before_end);
            append_lines(out, '+', new_lines, changes[c].after_start, changes[c].after_end);
            const Index context_end = c < last ? changes[c + 1].before_start : tail.before_end + trailing;
            append_lines(out, ' ', old_lines, changes[c].before_end, context_end);
        }
        first = last + 1;
    }
}

// The diff with the usual limit on the search.
void append_unified_diff(std::string& out, std::string_view before, std::string_view after,
                         std::string_view before_name, std::string_view after_name)
{
    // Up to this many edits per stretch the diff is the shortest; beyond, a file of
    // 100,000 lines that shares little with its new text still takes under a second.
    constexpr std::ptrdiff_t edit_limit = 1024;
    append_unified_diff(out, before, after, before_name, after_name, edit_limit);
}
