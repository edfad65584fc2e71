// The deterministic automaton: subset construction and minimisation.
#pragma once

#include "char_classes.h"
#include "nfa.h"

#include <vector>

struct Dfa {
    int class_count = 0;
    std::vector<std::vector<int>> next;   // next[state][class]; state 0 is the jam state
    std::vector<int> accept;              // the lowest rule number among the accepted, or 0
    int mid_line_start = 0;               // where matching starts inside a line
    int line_start = 0;                   // ... and at the start of a line
};

// Builds the automaton of all rules; anchored rules take part only from line_start.
Dfa make_dfa(const Nfa& nfa, const CharClasses& classes);

// Merges states that no input tells apart, then numbers the states breadth
// first from the start states, keeping 0 for the jam state.
Dfa minimize(const Dfa& dfa);
