// scanner_tablegen: reads the rule file and writes the scanner's tables.
//
//   scanner_tablegen RULES.l TABLES.h
//
// Rules are numbered by their position in the file. Among rules that match
// the same longest text the lowest number wins; a rule written with '^'
// matches only at the start of a line.
#include "char_classes.h"
#include "dfa.h"
#include "emit.h"
#include "nfa.h"
#include "pattern.h"
#include "rule_file.h"
#include "tables.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scanner_tablegen RULES.l TABLES.h\n");
        return 2;
    }
    try {
        RuleFile file = read_rule_file(argv[1]);
        Definitions definitions;
        for (const Definition& d : file.definitions)
            definitions[d.name] = parse_definition(d.pattern, definitions);
        Nfa nfa;
        for (std::size_t i = 0; i < file.rules.size(); ++i) {
            try {
                nfa.add_rule(static_cast<int>(i) + 1, parse_rule_pattern(file.rules[i].pattern, definitions));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s:%d: %s\n", argv[1], file.rules[i].line, e.what());
                return 1;
            }
        }
        CharClasses classes = make_char_classes(nfa.byte_sets);
        Dfa dfa = minimize(make_dfa(nfa, classes));
        ScannerTables tables = lay_out_tables(dfa, classes, nfa);
        std::string source = std::filesystem::path(argv[1]).filename().string();
        if (!write_tables_header(tables, source, argv[2])) {
            std::fprintf(stderr, "scanner_tablegen: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("scanner_tablegen: %zu rules, %d classes, %d states\n", file.rules.size(),
                    tables.class_count, tables.state_count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scanner_tablegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
