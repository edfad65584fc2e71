// The one reset of every run state.
//
// A run (run_quillfold) starts from here, and ends here again, so that runs
// in one process (per-file modes, tests, the fuzzer) give what a fresh process
// gives. Each file that keeps state resets its own variables beside their
// definitions; this routine names every such reset.
//
// A variable at namespace scope, or a static inside a routine, that a run may
// change must be reset by its file's routine, and a file that gains its first
// such variable must add its reset here. The reset tests run inputs that
// leave state behind and compare the next run with a fresh process.
//
// Kept on purpose: standard output's buffer (the process's, set once);
// check_stability (set by the program that embeds the run, never by a run);
// run_in_progress (run_quillfold's own mark, driver/main.cpp); storage that
// the style tables keep for the next run (the entry array with the built-in
// entries, which no run changes, and a block for style-file words), which
// holds nothing a run can see.
#include "driver/driver.h"
#include "format/format.h"
#include "format/short_verb.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"
#include "style/style.h"

// Puts every run state back to its start value and releases what a run
// allocated. Standard error goes back where it was before a -l of the run.
void reset_run_state()
{
    // driver/
    reset_argument_walk();        // args.cpp: the walk, the file name, the line number
    reset_settings();             // options.cpp: what options change, usage_pending
    reset_diagnostics();          // diagnostics.cpp: error_count, run_stopped, -l
    reset_verify_run();           // verify_run.cpp: --verify and the kept texts
    reset_final_checks();         // main.cpp: the guard against running them twice

    // scanner/ (the input file still open is closed)
    reset_scanner_buffers();      // buffers.cpp: the buffer, yyin, input_recorder
    reset_scanner();              // engine.cpp: yytext, hold_char, token counter, ...
    reset_raw_input();            // raw_input.cpp
    reset_line_join();            // line_join.cpp: the control word before a line end

    // style/
    reset_style_tables();         // command_table.cpp: entries, hash table, name buffer

    // format/
    reset_output_line();          // output_line.cpp: the line, its flags, output_failed
    reset_emission();             // emit.cpp: break characters, hook, line-end flags
    reset_math();                 // math.cpp
    reset_verbatim();             // verbatim.cpp: verb buffer, end string, in_tabular
    reset_short_verbs();          // short_verb.cpp: the declared delimiters
    reset_format_off();           // format_off.cpp: a verbatim body being passed over

    // nesting/
    reset_levels();               // levels.cpp: counters, line and name tables, math set aside
}
