// A recursive-descent reader for lex patterns.
//
//   choice    := sequence ('|' sequence)*
//   sequence  := postfix+
//   postfix   := atom ('*' | '+' | '?' | '{n}' | '{n,}' | '{n,m}')*
//   atom      := char | escape | '.' | '[' set ']' | '"' string '"' | '(' choice ')' | '{' NAME '}'
#include "pattern.h"

#include <cctype>
#include <stdexcept>

namespace {

Pattern make_bytes(const ByteSet& set)
{
    auto node = std::make_shared<PatternNode>();
    node->kind = PatternNode::Kind::bytes;
    node->set = set;
    return node;
}

Pattern make_pair(PatternNode::Kind kind, Pattern left, Pattern right)
{
    auto node = std::make_shared<PatternNode>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

Pattern make_repeat(Pattern child, int min, int max)
{
    auto node = std::make_shared<PatternNode>();
    node->kind = PatternNode::Kind::repeat;
    node->left = std::move(child);
    node->min = min;
    node->max = max;
    return node;
}

// Reads text_ from offset 0 up to end_ with pos_ as the cursor; every error throws from fail, and
// parse_all insists the whole range was read.
class Parser {
public:
    Parser(const std::string& text, const Definitions& definitions, std::size_t end)
        : text_(text), definitions_(definitions), end_(end)
    {
    }

    Pattern parse_all()
    {
        Pattern p = choice();
        // choice stops at a ')' it cannot close, so "a)b" ends here at offset 1 and fails.
        if (pos_ != end_)
            fail("unexpected character");
        return p;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        // Offsets count within the text handed to the parser, which for a rule is the body or the
        // trail after '^' and '/' are cut off.
        throw std::runtime_error(what + " at offset " + std::to_string(pos_) + " of \"" + text_ + "\"");
    }

    bool at_end() const { return pos_ >= end_; }
    // peek needs pos_ < end_, which its callers check before it.
    char peek() const { return text_[pos_]; }

    Pattern choice()
    {
        // Alternatives nest to the left: "a|b|c" becomes choice(choice(a, b), c).
        Pattern p = sequence();
        while (!at_end() && peek() == '|') {
            ++pos_;
            p = make_pair(PatternNode::Kind::choice, p, sequence());
        }
        return p;
    }

    Pattern sequence()
    {
        Pattern p;
        // Stopping at '|' and ')' leaves them to choice and atom; an alternative with nothing in
        // it, as in "a||b" or "()", fails as an empty pattern.
        while (!at_end() && peek() != '|' && peek() != ')') {
            Pattern next = postfix();
            p = p ? make_pair(PatternNode::Kind::sequence, p, next) : next;
        }
        if (!p)
            fail("empty pattern");
        return p;
    }

    Pattern postfix()
    {
        // Operators apply in the order written: "a*?" is repeat(repeat(a, 0, -1), 0, 1).
        Pattern p = atom();
        while (!at_end()) {
            char c = peek();
            if (c == '*') {
                ++pos_;
                p = make_repeat(p, 0, -1);
            } else if (c == '+') {
                ++pos_;
                p = make_repeat(p, 1, -1);
            } else if (c == '?') {
                ++pos_;
                p = make_repeat(p, 0, 1);
            } else if (c == '{' && pos_ + 1 < end_ && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1]))) {
                ++pos_;
                int min = number();
                int max = min;
                if (!at_end() && peek() == ',') {
                    ++pos_;
                    // "{n}" keeps max equal to min, "{n,}" gives -1 for no limit and "{n,m}" reads
                    // m; "{3,1}" is rejected below.
                    max = (!at_end() && peek() == '}') ? -1 : number();
                }
                expect('}');
                if (max != -1 && max < min)
                    fail("repetition with its limits reversed");
                p = make_repeat(p, min, max);
            } else {
                break;
            }
        }
        return p;
    }

    Pattern atom()
    {
        char c = peek();
        switch (c) {
        case '(': {
            ++pos_;
            Pattern p = choice();
            expect(')');
            return p;
        }
        case '[':
            ++pos_;
            return bracket_set();
        case '"':
            ++pos_;
            return quoted();
        case '.': {
            ++pos_;
            ByteSet all;
            all.set();
            all.reset('\n');
            return make_bytes(all);
        }
        case '{':
            ++pos_;
            return definition();
        case '*':
        case '+':
        case '?':
            // fail never returns, so this case does not fall into default.
            fail("repetition without an operand");
        default: {
            ByteSet one;
            one.set(single_char());
            return make_bytes(one);
        }
        }
    }

    Pattern definition()
    {
        // The name is everything up to the next '}', which must lie before end_; the stored
        // subtree itself is returned and shared by every use.
        std::size_t close = text_.find('}', pos_);
        if (close == std::string::npos || close >= end_)
            fail("unterminated definition name");
        std::string name = text_.substr(pos_, close - pos_);
        auto found = definitions_.find(name);
        if (found == definitions_.end())
            fail("undefined definition {" + name + "}");
        pos_ = close + 1;
        return found->second;
    }

    Pattern quoted()
    {
        Pattern p;
        // Inside quotes each character or escape is one literal byte, so operators lose their
        // meaning; "" fails as an empty string.
        while (!at_end() && peek() != '"') {
            ByteSet one;
            one.set(single_char());
            Pattern next = make_bytes(one);
            p = p ? make_pair(PatternNode::Kind::sequence, p, next) : next;
        }
        expect('"');
        if (!p)
            fail("empty string");
        return p;
    }

    Pattern bracket_set()
    {
        bool negate = false;
        // A '^' only right after '[' negates; the flip also takes in newline, so "[^a]" matches
        // it, unlike '.'.
        if (!at_end() && peek() == '^') {
            negate = true;
            ++pos_;
        }
        ByteSet set;
        // A ']' right after '[' or '^' ends the set at once, so a literal ']' must be escaped.
        while (!at_end() && peek() != ']') {
            unsigned char first = single_char();
            // '-' makes a range only with a character after it that is not ']', so "[a-]" holds
            // 'a' and '-', while "[z-a]" fails.
            if (pos_ + 1 < end_ && peek() == '-' && text_[pos_ + 1] != ']') {
                ++pos_;
                unsigned char last = single_char();
                if (last < first)
                    fail("range with its ends reversed");
                for (int b = first; b <= last; ++b)
                    set.set(b);
            } else {
                set.set(first);
            }
        }
        expect(']');
        if (negate)
            set.flip();
        if (set.none())
            fail("empty bracket expression");
        return make_bytes(set);
    }

    // One character, or one escape sequence as lex reads it.
    unsigned char single_char()
    {
        if (at_end())
            fail("pattern ends early");
        char c = text_[pos_++];
        if (c != '\\')
            return static_cast<unsigned char>(c);
        if (at_end())
            fail("pattern ends in a backslash");
        c = text_[pos_++];
        // Known letters give control characters, \x reads up to two hex digits and a leading 0 to
        // 7 up to three octal ones, so "\101" and "\x41" both give 65; any other escaped character
        // stands for itself, as "\." for '.'.
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'v': return '\v';
        case 'f': return '\f';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'x': return static_cast<unsigned char>(digits(16, 2));
        default:
            if (c >= '0' && c <= '7') {
                // Steps back so digits reads the first octal digit too.
                --pos_;
                return static_cast<unsigned char>(digits(8, 3));
            }
            return static_cast<unsigned char>(c);
        }
    }

    int digits(int base, int max_count)
    {
        int value = 0;
        int count = 0;
        while (count < max_count && !at_end()) {
            // Non-digits get 99 so they end the number; hex letters map to 10 to 15, which base 8
            // rejects just as it rejects 8 and 9.
            int d = std::isdigit(static_cast<unsigned char>(peek())) ? peek() - '0'
                    : std::isxdigit(static_cast<unsigned char>(peek())) ? std::tolower(peek()) - 'a' + 10
                    : 99;
            if (d >= base)
                break;
            value = value * base + d;
            ++pos_;
            ++count;
        }
        // No digit, or a value past a byte such as "\400" giving 256, is an error.
        if (count == 0 || value > 255)
            fail("bad numeric escape");
        return value;
    }

    int number()
    {
        int value = 0;
        bool any = false;
        while (!at_end() && std::isdigit(static_cast<unsigned char>(peek()))) {
            value = value * 10 + (peek() - '0');
            ++pos_;
            any = true;
        }
        if (!any)
            fail("number expected");
        return value;
    }

    void expect(char c)
    {
        if (at_end() || peek() != c)
            fail(std::string("'") + c + "' expected");
        ++pos_;
    }

    const std::string& text_;
    const Definitions& definitions_;
    std::size_t end_;
    std::size_t pos_ = 0;

};

// Where the trailing context begins: an unescaped '/' outside brackets and quotes.
std::size_t find_slash(const std::string& text)
{
    bool in_brackets = false;
    bool in_quotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash skips the next character, in brackets and quotes too; brackets do not nest,
        // so the first ']' closes them.
        if (c == '\\')
            ++i;
        else if (in_brackets)
            in_brackets = c != ']';
        else if (in_quotes)
            in_quotes = c != '"';
        else if (c == '[')
            in_brackets = true;
        else if (c == '"')
            in_quotes = true;
        else if (c == '/')
            return i;
    }
    return std::string::npos;
}

// Whether the text ends in a '$' that no backslash escapes.
bool ends_in_dollar(const std::string& text)
{
    if (text.empty() || text.back() != '$')
        return false;
    std::size_t backslashes = 0;
    // Counts the backslashes right before the '$': "a\$" has one, which escapes it, while "a\\$"
    // has two that escape each other.
    for (std::size_t i = text.size() - 1; i > 0 && text[i - 1] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

} // namespace

Pattern parse_definition(const std::string& text, const Definitions& definitions)
{
    return Parser(text, definitions, text.size()).parse_all();
}

RulePattern parse_rule_pattern(const std::string& whole, const Definitions& definitions)
{
    RulePattern rule;
    std::string text = whole;
    // Only a '^' at the very start anchors; elsewhere outside a bracket's first place it is an
    // ordinary character.
    if (!text.empty() && text[0] == '^') {
        rule.anchored = true;
        text.erase(0, 1);
    }
    std::size_t slash = find_slash(text);
    if (ends_in_dollar(text)) {
        if (slash != std::string::npos)
            throw std::runtime_error("both '/' and '$' in \"" + whole + "\"");
        // '$' becomes a one-byte trail matching newline, so "abc$" needs a newline after abc and
        // gives it back, with trail length 1.
        text.pop_back();
        ByteSet newline;
        newline.set('\n');
        rule.trail = make_bytes(newline);
    } else if (slash != std::string::npos) {
        // The trail is parsed from the text after '/' before that part is erased from the body.
        rule.trail = parse_definition(text.substr(slash + 1), definitions);
        text.erase(slash);
    }
    rule.body = parse_definition(text, definitions);
    if (rule.trail) {
        rule.trail_length = fixed_length(rule.trail);
        // A trail of length 0, as in "a/b{0}", is rejected like one of varying length.
        if (rule.trail_length <= 0)
            throw std::runtime_error("trailing context of varying length in \"" + whole + "\"");
    }
    return rule;
}

int fixed_length(const Pattern& p)
{
    // Worked lengths: "(ab){3}" is 2 * 3 = 6, while "a|bc" and "a*" give -1 because their lengths
    // differ or are unbounded.
    switch (p->kind) {
    case PatternNode::Kind::bytes:
        return 1;
    case PatternNode::Kind::sequence: {
        int a = fixed_length(p->left);
        int b = fixed_length(p->right);
        return a < 0 || b < 0 ? -1 : a + b;
    }
    case PatternNode::Kind::choice: {
        int a = fixed_length(p->left);
        return a == fixed_length(p->right) ? a : -1;
    }
    case PatternNode::Kind::repeat: {
        int a = fixed_length(p->left);
        // A repeat has a fixed length only when min equals max; a -1 from the child is passed on.
        return a < 0 || p->min != p->max ? -1 : a * p->min;
    }
    }
    return -1;
}
