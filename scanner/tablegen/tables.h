// The tables the scanner engine walks, laid out for its inner loop.
#pragma once

#include "char_classes.h"
#include "dfa.h"

#include <array>
#include <vector>

// Class 0 is the end-of-buffer marker (the NUL the engine keeps after the
// data); every byte's own class is one higher than in CharClasses. A NUL
// inside the data is matched with nul_class. Every state that can still go
// on moves on class 0 to the end-of-buffer state, whose accept number is
// rule_count + 1; a state that cannot go on jams there, so a finished
// token never waits for more input.
struct ScannerTables {
    int rule_count = 0;
    int class_count = 0;               // with class 0
    int row_shift = 0;                 // a state's row starts at state << row_shift
    int state_count = 0;               // with the end-of-buffer state
    int end_of_buffer_state = 0;
    std::array<int, 2> start_states{}; // [at_line_start]
    int nul_class = 0;
    std::array<int, 256> byte_class{};
    std::vector<int> accept;
    std::vector<int> transitions;
    std::vector<int> trail_lengths;    // index 1 .. rule_count
};

ScannerTables lay_out_tables(const Dfa& dfa, const CharClasses& classes, const Nfa& nfa);
