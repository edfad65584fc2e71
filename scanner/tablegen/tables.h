// The tables the scanner engine walks, laid out for its inner loop.
#pragma once

#include "char_classes.h"
#include "dfa.h"

#include <array>
#include <vector>

// Class 0 is the NUL that the engine keeps after the buffer's data; every
// byte's own class is one higher than in CharClasses, and a NUL byte inside
// the data is matched with nul_class.
//
// State 0 is the jam state. State 1 has no row: on class 0, a state that can
// still go on leads to it, which tells the engine to stop at the NUL and see
// whether it ends the data. A state that cannot go on jams there instead, so
// a finished token never waits for more input. A transition entry is the
// target state, plus accepting_bit when the target accepts a rule. The
// accepting states are numbered last, from first_accepting_state on.
constexpr int accepting_bit = 0x8000;

struct ScannerTables {
    int rule_count = 0;
    int class_count = 0;               // with class 0
    int row_shift = 0;                 // a state's row starts at state << row_shift
    int state_count = 0;
    int first_accepting_state = 0;     // states from here on accept, those before do not
    std::array<int, 2> start_states{}; // [at_line_start]
    int nul_class = 0;
    std::array<int, 256> byte_class{};
    std::vector<int> accept;
    std::vector<int> transitions;
    std::vector<int> trail_lengths;    // index 1 .. rule_count
};

ScannerTables lay_out_tables(const Dfa& dfa, const CharClasses& classes, const Nfa& nfa);
