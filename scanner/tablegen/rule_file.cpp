// Reading the rule file: lex's first two sections, line by line.
#include "rule_file.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const std::string& path, int line, const std::string& text)
{
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + text);
}

bool starts_with(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool is_blank_line(const std::string& s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

std::string trim(const std::string& s)
{
    std::size_t from = s.find_first_not_of(" \t\r");
    if (from == std::string::npos)
        return "";
    std::size_t to = s.find_last_not_of(" \t\r");
    return s.substr(from, to - from + 1);
}

// Where a rule's pattern ends: at the first blank that is neither escaped
// nor inside a bracket expression or a quoted string.
std::size_t pattern_end(const std::string& line)
{
    bool in_brackets = false;
    bool in_quotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (in_brackets) {
            if (c == ']')
                in_brackets = false;
        } else if (in_quotes) {
            if (c == '"')
                in_quotes = false;
        } else if (c == '[') {
            in_brackets = true;
            // A ']' right after '[' or '[^' would be a member; lex files here never need it.
        } else if (c == '"') {
            in_quotes = true;
        } else if (c == ' ' || c == '\t') {
            return i;
        }
    }
    return line.size();
}

// An action written as RULE(n); must carry the rule's own number, so that the
// numbers a reader sees in the file are the numbers the program uses.
void check_action(const std::string& path, int line, const std::string& action, int position)
{
    if (!starts_with(action, "RULE("))
        return;
    std::size_t close = action.find(')');
    if (close == std::string::npos)
        fail(path, line, "unterminated RULE(...) action");
    int number = std::stoi(action.substr(5, close - 5));
    if (number != position)
        fail(path, line, "rule numbered " + std::to_string(number) + " stands at position " +
                             std::to_string(position));
}

class Reader {
public:
    explicit Reader(const std::string& path) : path_(path), in_(path, std::ios::binary)
    {
        if (!in_)
            throw std::runtime_error(path + ": cannot open");
    }

    bool next(std::string& line)
    {
        if (!std::getline(in_, line))
            return false;
        ++number_;
        return true;
    }

    int number() const { return number_; }

    // Skips lines up to and including the one that ends a block begun on the current line.
    void skip_block(const std::string& first, const char* closer)
    {
        std::string line = first;
        while (line.find(closer) == std::string::npos) {
            if (!next(line))
                fail(path_, number_, std::string("missing ") + closer);
        }
    }

private:
    std::string path_;
    std::ifstream in_;
    int number_ = 0;
};

} // namespace

RuleFile read_rule_file(const std::string& path)
{
    RuleFile file;
    file.path = path;
    Reader reader(path);
    std::string line;

    // First section: definitions, with code blocks, options and comments passed over.
    bool found_rules = false;
    while (reader.next(line)) {
        if (starts_with(line, "%%")) {
            found_rules = true;
            break;
        }
        if (is_blank_line(line))
            continue;
        if (starts_with(line, "%{")) {
            reader.skip_block(line, "%}");
            continue;
        }
        if (starts_with(line, "%option") || starts_with(line, "%top"))
            continue;
        if (line[0] == '%')
            fail(path, reader.number(), "unsupported directive: " + line);
        std::string trimmed = trim(line);
        if (starts_with(trimmed, "/*")) {
            reader.skip_block(line, "*/");
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t')
            continue;   // indented text is code for the scanner's C reader
        std::size_t name_end = line.find_first_of(" \t");
        if (name_end == std::string::npos)
            fail(path, reader.number(), "definition without a pattern: " + line);
        file.definitions.push_back({line.substr(0, name_end), trim(line.substr(name_end))});
    }
    if (!found_rules)
        fail(path, reader.number(), "no \"%%\" before the rules");

    // Second section: one rule a line, pattern then action.
    while (reader.next(line)) {
        if (starts_with(line, "%%"))
            break;
        if (is_blank_line(line))
            continue;
        if (starts_with(line, "%{")) {
            reader.skip_block(line, "%}");
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t') {
            if (starts_with(trim(line), "/*"))
                reader.skip_block(line, "*/");
            continue;
        }
        std::size_t end = pattern_end(line);
        std::string action = trim(line.substr(end));
        if (action.empty())
            fail(path, reader.number(), "rule without an action");
        if (action == "|")
            fail(path, reader.number(), "shared actions (\"|\") are not supported");
        int position = static_cast<int>(file.rules.size()) + 1;
        check_action(path, reader.number(), action, position);
        file.rules.push_back({line.substr(0, end), reader.number()});
    }
    if (file.rules.empty())
        fail(path, reader.number(), "no rules");
    return file;
}
