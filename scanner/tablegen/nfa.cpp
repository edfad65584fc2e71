// Thompson's construction: every pattern node becomes a fragment with one
// entry and one exit state, joined by moves that read nothing.
#include "nfa.h"

namespace {

// Entry and exit state numbers of a built piece; pieces are joined only by empty moves from one
// exit to the next entry.
struct Fragment {
    int entry;
    int exit;
};

class Builder {
public:
    explicit Builder(Nfa& nfa) : nfa_(nfa) {}

    Fragment build(const Pattern& p)
    {
        switch (p->kind) {
        // Two new states linked by one byte move from entry to exit.
        case PatternNode::Kind::bytes: {
            Fragment f{add_state(), add_state()};
            nfa_.states[f.entry].byte_set = byte_set_index(p->set);
            nfa_.states[f.entry].byte_target = f.exit;
            return f;
        }
        case PatternNode::Kind::sequence:
            return join(build(p->left), build(p->right));
        case PatternNode::Kind::choice: {
            // A new entry branches to both alternatives by empty moves, and both exits meet at a
            // new exit.
            Fragment a = build(p->left);
            Fragment b = build(p->right);
            Fragment f{add_state(), add_state()};
            link(f.entry, a.entry);
            link(f.entry, b.entry);
            link(a.exit, f.exit);
            link(b.exit, f.exit);
            return f;
        }
        case PatternNode::Kind::repeat:
            return repeat(p->left, p->min, p->max);
        }
        return empty();
    }

    Fragment join(Fragment a, Fragment b)
    {
        link(a.exit, b.entry);
        return {a.entry, b.exit};
    }

private:
    // Builders hold state numbers, not references, because emplace_back may move the states.
    int add_state()
    {
        nfa_.states.emplace_back();
        return static_cast<int>(nfa_.states.size()) - 1;
    }

    void link(int from, int to) { nfa_.states[from].empty_moves.push_back(to); }

    Fragment empty()
    {
        int s = add_state();
        return {s, s};
    }

    // Equal byte sets share one entry, which keeps the class computation small.
    int byte_set_index(const ByteSet& set)
    {
        for (std::size_t i = 0; i < nfa_.byte_sets.size(); ++i)
            if (nfa_.byte_sets[i] == set)
                return static_cast<int>(i);
        nfa_.byte_sets.push_back(set);
        return static_cast<int>(nfa_.byte_sets.size()) - 1;
    }

    // min copies in a row, then either a loop or (max - min) optional copies.
    Fragment repeat(const Pattern& child, int min, int max)
    {
        // The child is built again for each copy, as each copy needs its own states. Example
        // a{2,4}: two copies in a row, then two copies each with an empty move around it; a+ is
        // one copy then the loop, whose body exit goes back to its entry and whose entry can skip
        // straight to the exit.
        Fragment f = empty();
        for (int i = 0; i < min; ++i)
            f = join(f, build(child));
        if (max < 0) {
            Fragment body = build(child);
            Fragment loop{add_state(), add_state()};
            link(loop.entry, body.entry);
            link(loop.entry, loop.exit);
            link(body.exit, body.entry);
            link(body.exit, loop.exit);
            f = join(f, loop);
        } else {
            for (int i = min; i < max; ++i) {
                Fragment body = build(child);
                Fragment maybe{add_state(), add_state()};
                link(maybe.entry, body.entry);
                link(maybe.entry, maybe.exit);
                link(body.exit, maybe.exit);
                f = join(f, maybe);
            }
        }
        return f;
    }

    Nfa& nfa_;
};

} // namespace

void Nfa::add_rule(int rule, const RulePattern& pattern)
{
    Builder builder(*this);
    Fragment f = builder.build(pattern.body);
    // The rule number goes on the exit after the trailing context, so the rule accepts only once
    // the trail is read too.
    if (pattern.trail)
        f = builder.join(f, builder.build(pattern.trail));
    states[f.exit].rule = rule;
    // These vectors grow together, so index n - 1 belongs to rule n only when rules are added as
    // 1, 2, 3 in order.
    rule_starts.push_back(f.entry);
    rule_anchored.push_back(pattern.anchored);
    trail_lengths.push_back(pattern.trail_length);
}
