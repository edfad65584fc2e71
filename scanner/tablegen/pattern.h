// Patterns in lex notation, parsed into a small syntax tree.
#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <string>

using ByteSet = std::bitset<256>;

// One node of a pattern: a set of bytes, a sequence, a choice, or a repetition.
struct PatternNode {
    enum class Kind { bytes, sequence, choice, repeat };
    Kind kind = Kind::bytes;
    ByteSet set;                                        // bytes
    std::shared_ptr<const PatternNode> left, right;     // sequence, choice; repeat uses left
    int min = 0;                                        // repeat: at least min times,
    int max = -1;                                       // at most max (-1: no limit)
};
using Pattern = std::shared_ptr<const PatternNode>;

// A rule's pattern taken apart: the line-start anchor, the text to match,
// and the trailing context that must follow but is given back.
struct RulePattern {
    bool anchored = false;      // written with a leading '^'
    Pattern body;
    Pattern trail;              // nullptr without trailing context
    int trail_length = 0;       // the trail's fixed length
};

using Definitions = std::map<std::string, Pattern>;

// Parses a definition's pattern; the definitions before it may be used in it.
// Throws std::runtime_error with a description on a syntax error.
Pattern parse_definition(const std::string& text, const Definitions& definitions);

// Parses a rule's pattern: '^' at its start, '$' at its end or one '/' are
// the anchor and the trailing context; the trailing context must have a
// fixed length.
RulePattern parse_rule_pattern(const std::string& text, const Definitions& definitions);

// The one length every match of the pattern has, or -1 when lengths vary.
int fixed_length(const Pattern& pattern);
