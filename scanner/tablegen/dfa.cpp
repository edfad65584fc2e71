// Subset construction: a state of the deterministic automaton is the set of
// states the nondeterministic one can be in after the same input.
#include "dfa.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

using StateSet = std::vector<int>;   // sorted NFA state numbers

// Adds every state reachable through moves that read nothing.
StateSet closure(const Nfa& nfa, const StateSet& seeds)
{
    // Depth-first search; marking a state when it is pushed keeps it out of the result a second
    // time, and the sort gives equal sets one form, so they meet as equal keys in make_dfa's map.
    std::vector<bool> seen(nfa.states.size(), false);
    std::vector<int> stack(seeds);
    for (int s : seeds)
        seen[s] = true;
    StateSet result;
    while (!stack.empty()) {
        int s = stack.back();
        stack.pop_back();
        result.push_back(s);
        for (int t : nfa.states[s].empty_moves)
            if (!seen[t]) {
                seen[t] = true;
                stack.push_back(t);
            }
    }
    std::sort(result.begin(), result.end());
    return result;
}

int lowest_rule(const Nfa& nfa, const StateSet& set)
{
    // Rule 0 means no rule, so the lowest nonzero number wins and the earlier rule takes a text
    // both accept.
    int rule = 0;
    for (int s : set) {
        int r = nfa.states[s].rule;
        if (r != 0 && (rule == 0 || r < rule))
            rule = r;
    }
    return rule;
}

} // namespace

Dfa make_dfa(const Nfa& nfa, const CharClasses& classes)
{
    Dfa dfa;
    dfa.class_count = classes.count;
    std::vector<StateSet> sets;
    std::map<StateSet, int> numbers;
    std::deque<int> work;

    // Numbers a set in the order it is first seen and queues it once; a set seen before returns
    // its old number and adds no work.
    auto add = [&](const StateSet& set) {
        auto [it, added] = numbers.try_emplace(set, static_cast<int>(sets.size()));
        if (added) {
            sets.push_back(set);
            work.push_back(it->second);
        }
        return it->second;
    };

    // The empty set takes number 0, and every class without a byte move keeps the 0 its row starts
    // with.
    add({});   // the jam state: nothing can match any more
    StateSet mid_line, line;
    // Anchored rules seed only the line-start set; when no rule is anchored both closures are
    // equal and add gives them one number.
    for (std::size_t r = 0; r < nfa.rule_starts.size(); ++r) {
        line.push_back(nfa.rule_starts[r]);
        if (!nfa.rule_anchored[r])
            mid_line.push_back(nfa.rule_starts[r]);
    }
    dfa.mid_line_start = add(closure(nfa, mid_line));
    dfa.line_start = add(closure(nfa, line));

    while (!work.empty()) {
        int number = work.front();
        work.pop_front();
        // A copy, since add below may grow sets and move its elements.
        StateSet set = sets[number];
        std::vector<StateSet> moves(classes.count);
        for (int s : set) {
            const NfaState& state = nfa.states[s];
            if (state.byte_set < 0)
                continue;
            // A byte move adds its target under every class inside its byte set; classes never
            // straddle a set, so this agrees with moving byte by byte.
            for (int c : classes.classes_of_set[state.byte_set])
                moves[c].push_back(state.byte_target);
        }
        std::vector<int> row(classes.count, 0);
        for (int c = 0; c < classes.count; ++c)
            if (!moves[c].empty())
                row[c] = add(closure(nfa, moves[c]));
        // Numbers leave the queue in the order add gave them, so this grows the tables by one row
        // per state.
        if (dfa.next.size() <= static_cast<std::size_t>(number)) {
            dfa.next.resize(number + 1);
            dfa.accept.resize(number + 1, 0);
        }
        dfa.next[number] = row;
        dfa.accept[number] = lowest_rule(nfa, set);
    }
    return dfa;
}

// Moore's refinement: start from the accept numbers, split blocks by where
// their transitions lead, until no block splits.
Dfa minimize(const Dfa& dfa)
{
    const int n = static_cast<int>(dfa.next.size());
    std::vector<int> block(n);
    int block_count = 0;
    {
        std::map<int, int> by_accept;
        for (int s = 0; s < n; ++s) {
            auto [it, added] = by_accept.try_emplace(dfa.accept[s], static_cast<int>(by_accept.size()));
            block[s] = it->second;
        }
        block_count = static_cast<int>(by_accept.size());
    }
    for (;;) {
        std::map<std::vector<int>, int> by_signature;
        std::vector<int> refined(n);
        for (int s = 0; s < n; ++s) {
            // The signature is the state's own block, then its targets' blocks class by class;
            // keeping the own block means blocks only split, so an unchanged count means the
            // partition is stable.
            std::vector<int> signature{block[s]};
            for (int t : dfa.next[s])
                signature.push_back(block[t]);
            auto [it, added] = by_signature.try_emplace(signature, static_cast<int>(by_signature.size()));
            refined[s] = it->second;
        }
        block.swap(refined);
        int count = static_cast<int>(by_signature.size());
        if (count == block_count)
            break;
        block_count = count;
    }

    // One representative per block, numbered breadth first from the starts.
    std::vector<int> representative(block_count, -1);
    // All members of a block lead to the same blocks, so the lowest-numbered member can stand for
    // them.
    for (int s = 0; s < n; ++s)
        if (representative[block[s]] < 0)
            representative[block[s]] = s;
    std::vector<int> number_of_block(block_count, -1);
    std::vector<int> order;
    auto visit = [&](int s) {
        int b = block[s];
        if (number_of_block[b] < 0) {
            number_of_block[b] = static_cast<int>(order.size());
            order.push_back(b);
        }
    };
    // Visiting state 0 first gives the jam state's block number 0.
    visit(0);
    visit(dfa.mid_line_start);
    visit(dfa.line_start);
    // order doubles as the queue: visit appends to it while this loop reads it.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int t : dfa.next[representative[order[i]]])
            visit(t);

    Dfa small;
    small.class_count = dfa.class_count;
    small.next.resize(order.size());
    small.accept.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        int s = representative[order[i]];
        small.accept[i] = dfa.accept[s];
        for (int t : dfa.next[s])
            small.next[i].push_back(number_of_block[block[t]]);
    }
    small.mid_line_start = number_of_block[block[dfa.mid_line_start]];
    small.line_start = number_of_block[block[dfa.line_start]];
    return small;
}
