// The generated header: constants first, then each table with a comment
// that says what indexes it.
#include "emit.h"

#include <fstream>
#include <vector>

namespace {

// Writes one inline constexpr array, sixteen values to a line after a four-space indent, each
// followed by a comma; reading each value as int prints std::uint8_t elements as numbers rather
// than characters.
template <typename Container>
void write_array(std::ofstream& out, const char* type, const char* name, const Container& values)
{
    // The declared size comes from values.size(), so it always equals the number of values
    // written.
    out << "inline constexpr " << type << ' ' << name << '[' << values.size() << "] = {";
    std::size_t i = 0;
    for (int v : values) {
        out << (i % 16 == 0 ? "\n    " : " ") << v << ',';
        ++i;
    }
    out << "\n};\n\n";
}

} // namespace

bool write_tables_header(const ScannerTables& t, const std::string& source, const std::string& path)
{
    // Binary mode writes each newline as one byte on every platform.
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    // Rule numbers up to 255 fit a byte, so accept is std::uint8_t then; 300 rules would make it
    // std::uint16_t.
    const char* accept_type = t.rule_count <= 255 ? "std::uint8_t" : "std::uint16_t";
    out << "// Generated from " << source << " by scanner_tablegen; edit the rules, not this file.\n"
        << "#pragma once\n\n#include <cstdint>\n\nnamespace scanner_tables {\n\n"
        << "inline constexpr int rule_count = " << t.rule_count << ";\n"
        << "// Byte classes; class 0 is the end-of-buffer marker.\n"
        << "inline constexpr int class_count = " << t.class_count << ";\n"
        << "// The class a NUL byte inside the data is matched as.\n"
        << "inline constexpr int nul_class = " << t.nul_class << ";\n"
        << "inline constexpr int state_count = " << t.state_count << ";\n"
        << "// States from this one on accept a rule; those before it do not.\n"
        << "inline constexpr int first_accepting_state = " << t.first_accepting_state << ";\n"
        << "inline constexpr int jam_state = 0;\n"
        << "// Where class 0 leads from a state that can go on: stop at the NUL.\n"
        << "inline constexpr int end_of_buffer_state = 1;\n"
        << "// A transition entry is the next state, plus this bit when that state accepts.\n"
        << "inline constexpr int accepting_bit = " << accepting_bit << ";\n"
        << "// A state's row of transitions starts at state << row_shift.\n"
        << "inline constexpr int row_shift = " << t.row_shift << ";\n"
        << "// Where matching starts, by the at_line_start flag.\n"
        << "inline constexpr std::uint16_t start_states[2] = {" << t.start_states[0] << ", "
        << t.start_states[1] << "};\n\n";
    out << "// byte -> class\n";
    write_array(out, "std::uint8_t", "byte_class", t.byte_class);
    out << "// state -> the rule it accepts, 0 for none\n";
    write_array(out, accept_type, "accept", t.accept);
    out << "// rule -> characters of trailing context given back after a match\n";
    write_array(out, "std::uint8_t", "trail_length", t.trail_lengths);
    // Entries are addressed as (state << row_shift) + class, so each state's row occupies a slot
    // of 2 to the power row_shift entries.
    out << "// (state << row_shift) + class -> next state\n";
    write_array(out, "std::uint16_t", "transitions", t.transitions);
    out << "} // namespace scanner_tables\n";
    // The stream stays failed once any write fails, so a write error is reported as false.
    return static_cast<bool>(out);
}
