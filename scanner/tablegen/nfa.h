// The nondeterministic automaton of all rules together (Thompson's construction).
#pragma once

#include "pattern.h"

#include <vector>

// A state has moves that read nothing, at most one move on a set of bytes,
// and the number of the rule it accepts (0 for none).
struct NfaState {
    std::vector<int> empty_moves;
    int byte_set = -1;   // index into Nfa::byte_sets, -1 when there is no byte move
    int byte_target = -1;
    int rule = 0;
};

struct Nfa {
    std::vector<NfaState> states;
    std::vector<ByteSet> byte_sets;
    std::vector<int> rule_starts;       // start state of rule n at index n - 1
    std::vector<bool> rule_anchored;    // rule n matches only at a line start
    std::vector<int> trail_lengths;     // characters given back after rule n matched

    // Adds a rule: its pattern followed by its trailing context, accepting at the end.
    void add_rule(int rule, const RulePattern& pattern);
};
