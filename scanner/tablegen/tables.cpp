// From the automaton to the engine's tables: the end-of-buffer class, rows
// padded to a power of two so that a row is found by a shift, and states
// numbered so that the accepting ones come last.
#include "tables.h"

#include <stdexcept>

ScannerTables lay_out_tables(const Dfa& dfa, const CharClasses& classes, const Nfa& nfa)
{
    ScannerTables t;
    t.rule_count = static_cast<int>(nfa.rule_starts.size());
    t.class_count = classes.count + 1;
    while ((1 << t.row_shift) < t.class_count)
        ++t.row_shift;
    // The automaton's states move up by one to make room for state 1, the
    // ones that accept a rule behind all others: the engine's inner loop then
    // tells an accepting state by its number alone. Each group keeps the
    // automaton's order.
    const int dfa_states = static_cast<int>(dfa.next.size());
    std::vector<int> numbers(dfa_states, 0);
    int next_number = 2;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            t.first_accepting_state = next_number;
        for (int s = 1; s < dfa_states; ++s)
            if ((dfa.accept[s] != 0) == (pass == 1))
                numbers[s] = next_number++;
    }
    auto number = [&numbers](int dfa_state) { return numbers[dfa_state]; };
    t.state_count = dfa_states + 1;
    if (t.state_count >= accepting_bit)
        throw std::runtime_error("too many states for the transition entries");
    t.start_states = {number(dfa.mid_line_start), number(dfa.line_start)};
    t.byte_class[0] = 0;
    for (int b = 1; b < 256; ++b)
        t.byte_class[b] = classes.class_of[b] + 1;
    t.nul_class = classes.class_of[0] + 1;

    const int row = 1 << t.row_shift;
    t.transitions.assign(static_cast<std::size_t>(t.state_count) * row, 0);
    t.accept.assign(t.state_count, 0);
    for (int s = 0; s < dfa_states; ++s) {
        const int from = number(s);
        bool can_go_on = false;
        for (int c = 0; c < classes.count; ++c) {
            int target = dfa.next[s][c];
            if (target != 0) {
                can_go_on = true;
                t.transitions[from * row + c + 1] = number(target) | (dfa.accept[target] != 0 ? accepting_bit : 0);
            }
        }
        t.transitions[from * row] = can_go_on ? 1 : 0;
        t.accept[from] = dfa.accept[s];
    }

    t.trail_lengths.assign(t.rule_count + 1, 0);
    for (int r = 0; r < t.rule_count; ++r)
        t.trail_lengths[r + 1] = nfa.trail_lengths[r];
    return t;
}
