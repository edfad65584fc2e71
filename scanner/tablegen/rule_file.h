// Reading the rule file: its named definitions and its rules, in order.
#pragma once

#include <string>
#include <vector>

struct Definition {
    std::string name;
    std::string pattern;
};

struct RuleText {
    std::string pattern;   // lex notation, as written
    int line = 0;          // where it stands in the file, for messages
};

struct RuleFile {
    std::string path;
    std::vector<Definition> definitions;
    std::vector<RuleText> rules;   // rule n is rules[n - 1]
};

// Reads a lex file: definitions up to the first "%%", rules up to the second
// "%%" or the end. Actions are not interpreted, except that an action of the
// form RULE(n); must name the rule's own position. Throws std::runtime_error
// with "file:line: text" on anything it cannot read.
RuleFile read_rule_file(const std::string& path);
