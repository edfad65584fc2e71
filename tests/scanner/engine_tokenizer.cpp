// quillfold's scanner engine with every rule's action replaced by on_token:
// the engine's side of the tokenize-only driver.
#include "token_log.h"

#include "scanner/scan_buffer.h"
#include "scanner/scanner.h"

#include <cstdlib>

int line_number = 1;

// Flushes both C streams before exiting, so that log text already written out by fwrite, and any
// error message, are not lost on a fatal exit.
void end_process(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

// In the one-stream run this opens the next file and returns 0 so scanning goes on; with -e the
// file list is cleared first, so it returns 1 at each file's end.
int yywrap()
{
    return wrap_to_next_file();
}

// These adapters route the driver's calls for raw reads, push-backs, cuts, restarts and the
// line-start flag onto the engine's own routines and current buffer.
int scanner_input() { return input(); }
void scanner_unput(int c) { unput(c); }
void scanner_yyless(int n) { yyless(n); }
void scanner_restart(FILE* stream) { restart_input(stream); }
bool scanner_at_line_start() { return current_buffer->at_line_start; }

namespace {

// The rule number is a template argument, so each entry is a distinct argument-free function that
// reports its own rule to on_token.
template <int Rule>
void log_rule()
{
    on_token(Rule);
}

} // namespace

// Indexed by rule number. Slot 0 is empty because rules count from 1, and rules 1 to 118 all log.
const RuleAction rule_actions[119] = {
    nullptr,
    log_rule<1>, log_rule<2>, log_rule<3>, log_rule<4>, log_rule<5>, log_rule<6>, log_rule<7>, log_rule<8>,
    log_rule<9>, log_rule<10>, log_rule<11>, log_rule<12>, log_rule<13>, log_rule<14>, log_rule<15>, log_rule<16>,
    log_rule<17>, log_rule<18>, log_rule<19>, log_rule<20>, log_rule<21>, log_rule<22>, log_rule<23>, log_rule<24>,
    log_rule<25>, log_rule<26>, log_rule<27>, log_rule<28>, log_rule<29>, log_rule<30>, log_rule<31>, log_rule<32>,
    log_rule<33>, log_rule<34>, log_rule<35>, log_rule<36>, log_rule<37>, log_rule<38>, log_rule<39>, log_rule<40>,
    log_rule<41>, log_rule<42>, log_rule<43>, log_rule<44>, log_rule<45>, log_rule<46>, log_rule<47>, log_rule<48>,
    log_rule<49>, log_rule<50>, log_rule<51>, log_rule<52>, log_rule<53>, log_rule<54>, log_rule<55>, log_rule<56>,
    log_rule<57>, log_rule<58>, log_rule<59>, log_rule<60>, log_rule<61>, log_rule<62>, log_rule<63>, log_rule<64>,
    log_rule<65>, log_rule<66>, log_rule<67>, log_rule<68>, log_rule<69>, log_rule<70>, log_rule<71>, log_rule<72>,
    log_rule<73>, log_rule<74>, log_rule<75>, log_rule<76>, log_rule<77>, log_rule<78>, log_rule<79>, log_rule<80>,
    log_rule<81>, log_rule<82>, log_rule<83>, log_rule<84>, log_rule<85>, log_rule<86>, log_rule<87>, log_rule<88>,
    log_rule<89>, log_rule<90>, log_rule<91>, log_rule<92>, log_rule<93>, log_rule<94>, log_rule<95>, log_rule<96>,
    log_rule<97>, log_rule<98>, log_rule<99>, log_rule<100>, log_rule<101>, log_rule<102>, log_rule<103>, log_rule<104>,
    log_rule<105>, log_rule<106>, log_rule<107>, log_rule<108>, log_rule<109>, log_rule<110>, log_rule<111>, log_rule<112>,
    log_rule<113>, log_rule<114>, log_rule<115>, log_rule<116>, log_rule<117>, log_rule<118>,
};

// tokenize_main reads the -e and -x options and the file names.
int main(int argc, char** argv)
{
    return tokenize_main(argc, argv);
}
