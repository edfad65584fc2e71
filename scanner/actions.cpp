// Provisional: the rule-to-action table arrives with the scanner's rules.
#include "scanner/scanner.h"

const RuleAction rule_actions[119] = {};
