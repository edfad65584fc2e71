// The fast path over running text. Most of a document is words with a blank
// between them; after a token, the blanks, words, line ends, brackets, math
// shifts, '^' and '_' that follow it are taken here straight from the buffer,
// without a walk of the automaton and a call through the action table for
// each. Each token is cut and handled exactly as the token loop would cut and
// handle it; anything else, and the end of the buffer's data, ends the run
// and goes back to the token loop.
#include "scanner/engine_state.h"
#include "scanner/scanner.h"
#include "scanner/scanner_tables.h"
#include "driver/settings.h"
#include "format/format.h"
#include "format/short_verb.h"
#include "scanner/text_blocks.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using namespace scanner_tables;

constexpr bool is_blank(int b)
{
    return b == ' ' || b == '\t';
}

// A table of the bytes from first on but those listed.
constexpr std::array<bool, 256> bytes_but(int first, std::string_view listed)
{
    std::array<bool, 256> bytes{};
    for (int b = first; b < 256; ++b)
        bytes[b] = true;
    for (unsigned char b : listed)
        bytes[b] = false;
    return bytes;
}

// The bytes of a run of text: all but NUL, white space and the characters
// that begin tokens of their own. A token that begins with a letter, a digit
// or most other text is the longest run of them (a word, a number, or text
// with punctuation).
constexpr std::array<bool, 256> run_bytes = bytes_but(1, " \t\n\v\f\r$%&()@[\\]^_{}");

// The bytes a word of the fast path is made of: those of a run of text
// except the break characters among them (`<` alone), where a line may break
// inside the run: a run that holds one goes back to the token loop.
constexpr std::array<bool, 256> word_bytes = [] {
    std::array<bool, 256> bytes = run_bytes;
    bytes['<'] = false;
    return bytes;
}();

// The bytes that end a run of text: all but NUL and the run's own bytes.
constexpr std::array<bool, 256> run_enders = [] {
    std::array<bool, 256> bytes{};
    for (int b = 1; b < 256; ++b)
        bytes[b] = !run_bytes[b];
    return bytes;
}();

// The end of a word: the first byte from r on that is no word byte. Words
// are short and of every length, so a byte-by-byte loop mispredicts its exit
// about once a word; where a block lies inside the storage, its stops and
// blanks give the first byte that may end the word, which is looked at alone
// (a rare control character is marked but goes on the word, and the scan
// goes on from there).
inline char* word_end(char* r, const char* data_end)
{
    using namespace text_blocks;
    // The block must lie within the data and its two end markers.
    while (data_end - r >= block_size - 2) {
        const BlockMasks m = classify_block(r);
        const unsigned marks = m.stops | m.blanks;
        if (marks == 0) {
            r += block_size;
            continue;
        }
        r += std::countr_zero(marks);
        if (!word_bytes[static_cast<unsigned char>(*r)])
            return r;
        ++r;
    }
    while (word_bytes[static_cast<unsigned char>(*r)])
        ++r;
    return r;
}

// The rules and their actions that the fast path stands in for.
constexpr int blank_rule = 88;              // {SP}+: blanks(), that is note_blanks and do_blanks
constexpr int first_word_rule = 103;        // [A-Za-z0-9]+: out_word
constexpr int last_word_rule = 107;         // numbers and runs of text: text_run, that is do_default
constexpr int line_end_rule = 109;          // \r?\n: line_end, that is note_line_end and paragraph_end

// One step of the automaton on a byte other than NUL.
constexpr int step(int state, int b)
{
    return transitions[(state << row_shift) + byte_class[b]] & (accepting_bit - 1);
}

// Whether the generated tables cut tokens as the fast path does, from the
// middle of a line: the states reached from its start by bytes that begin
// with first and go on with more are all accepting rules first_rule to
// last_rule, and every other byte (NUL aside) stops them. This holds the fast
// path to the rule file: a change there that it does not follow fails the build.
constexpr bool runs_cut_as_the_rules_do(bool (*first)(int), bool (*more)(int), int first_rule, int last_rule)
{
    std::array<bool, state_count> in_run{};
    for (int b = 1; b < 256; ++b)
        if (first(b))
            in_run[step(start_states[0], b)] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int s = 0; s < state_count; ++s) {
            if (!in_run[s])
                continue;
            for (int b = 1; b < 256; ++b) {
                if (more(b) && !in_run[step(s, b)])
                    in_run[step(s, b)] = grew = true;
            }
        }
    }
    for (int s = 0; s < state_count; ++s) {
        if (!in_run[s])
            continue;
        if (s == jam_state || accept[s] < first_rule || accept[s] > last_rule)
            return false;
        for (int b = 1; b < 256; ++b)
            if (!more(b) && step(s, b) != jam_state)
                return false;
    }
    return true;
}
static_assert(runs_cut_as_the_rules_do([](int b) { return is_blank(b); }, [](int b) { return is_blank(b); },
                                       blank_rule, blank_rule),
              "inside a line, a run of blanks and tabs must be one token of the blank rule");
// The bytes that begin a word of the fast path: those of a run of text but
// the sentence marks, which begin a sentence end when blanks follow them, and
// the break character '<'.
constexpr bool begins_word(int b)
{
    return run_bytes[b] && b != '.' && b != ':' && b != '!' && b != '?' && b != '<';
}
static_assert(runs_cut_as_the_rules_do(begins_word, [](int b) { return run_bytes[b]; }, first_word_rule,
                                       last_word_rule),
              "a letter, a digit or other text must begin a token of the word and text rules that runs to the end "
              "of the text");

// Whether text, from the middle of a line, is one token of rule and nothing
// can follow it in that token.
constexpr bool whole_token(std::string_view text, int rule)
{
    int state = start_states[0];
    for (char c : text)
        state = step(state, static_cast<unsigned char>(c));
    if (state == jam_state || accept[state] != rule)
        return false;
    for (int b = 1; b < 256; ++b)
        if (step(state, b) != jam_state)
            return false;
    return true;
}
// Whether text, from the middle of a line, ends in an accepting state of rule
// (more may follow it in the token).
constexpr bool whole_token_prefix_accepts(std::string_view text, int rule)
{
    int state = start_states[0];
    for (char c : text)
        state = step(state, static_cast<unsigned char>(c));
    return state != jam_state && accept[state] == rule;
}

static_assert(whole_token("\n", line_end_rule) && whole_token("\r\n", line_end_rule),
              "a line feed, and CR LF, must be one token of the line-end rule");

// The six bracket characters, each a token of its own rule whose action is
// one routine of the formatter.
struct GroupToken {
    char character;
    int rule;
    void (*action)();
};
constexpr GroupToken group_tokens[] = {
    {'{', 111, open_brace}, {'}', 112, close_brace},   {'[', 113, open_bracket},
    {']', 114, close_bracket}, {'(', 115, open_paren}, {')', 116, close_paren},
};
static_assert([] {
    for (const GroupToken& group : group_tokens)
        if (!whole_token(std::string_view(&group.character, 1), group.rule))
            return false;
    return true;
}(), "each bracket character must be one token of its rule");

// '^' and '_' outside a command: each a token of the rule for a character that
// no other rule takes, whose action writes it as it stands.
constexpr int single_char_rule = 117;
constexpr std::string_view single_chars = "^_";
static_assert(whole_token("^", single_char_rule) && whole_token("_", single_char_rule),
              "'^' and '_' must each be one token of the rule for single characters");

// A '$' that opens or closes inline math, with a punctuation mark glued to
// it or without: for each byte after the '$', the length of its token of the
// math-shift rule, as the tables cut it; 0 where the token is another rule's
// (`$$`) or NUL stands after the '$'.
constexpr int math_shift_rule = 85;
constexpr std::array<int, 256> math_shift_lengths = [] {
    std::array<int, 256> lengths{};
    const int after = step(start_states[0], '$');
    for (int b = 1; b < 256; ++b) {
        const int next = step(after, b);
        if (next == jam_state) {
            lengths[b] = accept[after] == math_shift_rule ? 1 : 0;
            continue;
        }
        bool ends = accept[next] == math_shift_rule;
        for (int c = 1; c < 256 && ends; ++c)
            ends = step(next, c) == jam_state;
        lengths[b] = ends ? 2 : 0;
    }
    return lengths;
}();
static_assert(math_shift_lengths['x'] == 1 && math_shift_lengths[' '] == 1 && math_shift_lengths['.'] == 2 &&
                  math_shift_lengths['$'] == 0,
              "a '$' must be a token of the math-shift rule, alone or with a punctuation mark");

// The action of each bracket character, nullptr for the other bytes.
constexpr std::array<void (*)(), 256> group_actions = [] {
    std::array<void (*)(), 256> actions{};
    for (const GroupToken& group : group_tokens)
        actions[static_cast<unsigned char>(group.character)] = group.action;
    return actions;
}();

// Makes start..end the current token, as the token loop does, ended by a NUL
// with the character there kept in hold_char.
void leave_token(char* start, char* end)
{
    yytext = start;
    yyleng = static_cast<int>(end - start);
    hold_char = *end;
    *end = '\0';
    scan_position = end;
}

// What a byte that starts a token means to the fast path.
enum ByteKind : unsigned char {
    other_byte, word_start, blank_byte, line_feed_byte, return_byte, group_byte, single_char_byte, math_shift_byte,
    backslash_byte
};

constexpr std::array<ByteKind, 256> byte_kinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        if (begins_word(b))
            kinds[b] = word_start;
        else if (is_blank(b))
            kinds[b] = blank_byte;
    }
    kinds['\n'] = line_feed_byte;
    kinds['\r'] = return_byte;
    for (const GroupToken& group : group_tokens)
        kinds[static_cast<unsigned char>(group.character)] = group_byte;
    for (char c : single_chars)
        kinds[static_cast<unsigned char>(c)] = single_char_byte;
    kinds['$'] = math_shift_byte;
    kinds['\\'] = backslash_byte;
    return kinds;
}();

// The last characters of a line after which do_blanks writes one blank and
// nothing else: white space there is trimmed first, and a sentence end may
// take two.
constexpr std::array<bool, 256> takes_plain_blank = bytes_but(0, " \t\r.!:?");

// Copies a word of at least one byte into the output line with a few fixed
// moves in place of a call to memcpy: words are short.
inline void copy_word(char* to, const char* from, std::size_t n)
{
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// The rule of a backslash and the letters after it: a control word, whose
// action hands it to its category's handler.
constexpr int control_word_rule = 97;
static_assert(whole_token_prefix_accepts("\\x", control_word_rule) && trail_length[control_word_rule] == 0,
              "a backslash and a letter must be a token of the control-word rule, with no trailing context");

// The letters of control words' names, numbered from 1; 0 for other bytes.
constexpr int name_letter_count = 53;
constexpr std::array<std::uint8_t, 256> name_letters = [] {
    std::array<std::uint8_t, 256> numbers{};
    int n = 0;
    for (int c = 'A'; c <= 'Z'; ++c)
        numbers[c] = static_cast<std::uint8_t>(++n);
    for (int c = 'a'; c <= 'z'; ++c)
        numbers[c] = static_cast<std::uint8_t>(++n);
    numbers['@'] = static_cast<std::uint8_t>(++n);
    return numbers;
}();
static_assert(name_letters['@'] == name_letter_count);

// Where the automaton stands after a backslash and two letters, from the
// middle of a line, with the rule and length of the longest token it has
// passed on the way. Most control words have left every longer rule's name
// behind after two letters; one look here stands for three steps, each a
// load from a row of the large table.
struct TwoLetterStep {
    std::uint16_t state;
    std::uint8_t rule;     // 0 when no state on the way accepts
    std::uint8_t length;   // of the token of that rule
};
constexpr auto two_letter_steps = [] {
    std::array<TwoLetterStep, (name_letter_count + 1) * (name_letter_count + 1)> steps{};
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            if (name_letters[first] == 0 || name_letters[second] == 0)
                continue;
            TwoLetterStep& at = steps[name_letters[first] * (name_letter_count + 1) + name_letters[second]];
            int state = start_states[0];
            const int bytes[3] = {'\\', first, second};
            for (int i = 0; i < 3; ++i) {
                state = step(state, bytes[i]);
                if (state != jam_state && accept[state] != 0) {
                    at.rule = accept[state];
                    at.length = static_cast<std::uint8_t>(i + 1);
                }
            }
            at.state = static_cast<std::uint16_t>(state);
        }
    }
    return steps;
}();
static_assert([] {
    for (const TwoLetterStep& at : two_letter_steps)
        if (at.state == jam_state && at.rule != 0)
            return false;
    return true;
}(), "a backslash and two letters must never jam the automaton");

// The states that every letter of a name leads back to: from there on the
// letters are passed over without a step each.
constexpr std::array<bool, state_count> loops_on_letters = [] {
    std::array<bool, state_count> loops{};
    for (int state = 0; state < state_count; ++state) {
        bool all = state != jam_state && state != end_of_buffer_state && accept[state] != 0;
        for (int c = 0; c < 256 && all; ++c)
            if (name_letters[c] != 0)
                all = step(state, c) == state;
        loops[state] = all;
    }
    return loops;
}();

// The end of the token that starts with the backslash at p, when the rules
// take it as a control word and it ends short of a NUL (the end of the
// data, maybe); nullptr otherwise, and the token loop matches it. The walk
// is the token loop's own, over the generated tables, without its look at
// the end of the buffer: a control word is a few bytes long.
char* control_word_end(char* p)
{
    int state = start_states[0];
    int rule = 0;
    char* end = nullptr;
    char* q = p;
    const int first = name_letters[static_cast<unsigned char>(p[1])];
    const int second = first != 0 ? name_letters[static_cast<unsigned char>(p[2])] : 0;
    if (second != 0) {
        const TwoLetterStep& at = two_letter_steps[first * (name_letter_count + 1) + second];
        state = at.state;
        rule = at.rule;
        end = p + at.length;
        q = p + 3;
    }
    for (;; ++q) {
        if (loops_on_letters[state]) {
            while (name_letters[static_cast<unsigned char>(*q)] != 0)
                ++q;
            end = q;
        }
        const auto c = static_cast<unsigned char>(*q);
        if (c == 0)
            return nullptr;
        const int next = step(state, c);
        if (next == jam_state)
            break;
        state = next;
        if (accept[state] != 0) {
            rule = accept[state];
            end = q + 1;
        }
    }
    return rule == control_word_rule ? end : nullptr;
}

// Copies a span of n bytes into the output line, in blocks of 16 where the
// line (room bytes left in it) and the storage (data bytes left in it, and
// its two end markers) allow the last block to reach past the span: spans
// are short, and a call to memcpy costs more than the copy.
inline void copy_span(char* to, const char* from, int n, int room, int data)
{
    if (n + 16 > room || n + 14 > data) {
        std::memcpy(to, from, static_cast<std::size_t>(n));
        return;
    }
    for (int i = 0; i < n; i += 16)
        std::memcpy(to + i, from + i, 16);
}

// From a word start p on a line that holds text: the words with one blank
// between them that the loop below would take one at a time, each written as
// it stands and each blank inline, within room columns. The span ends at the
// first event: a byte that stops a word, or a blank that follows a sentence
// mark or a blank or comes before no word start. The word before the event
// is taken when it ends there; one that runs into a NUL (the end of the data,
// maybe) or a break character, or past room, is left with the rest, and so
// is all that lies too near the end of the data to be looked at in blocks.
// Returns the end of the span (p when nothing is taken) and points
// last_start at its last token. Nothing looks at the serials of the tokens
// inside a span, only at whether its last one comes right after the token
// before it: the serial moves by one for a lone word, by two for more.
inline char* take_plain_span(char* p, const char* data_end, int room, char*& last_start)
{
    using namespace text_blocks;
    if (room < 1)
        return p;
    // Bytes 1 to stride of a block are decided; byte 0 is looked back at, the last one ahead.
    constexpr int stride = block_size - 2;
    constexpr unsigned decided = ((1u << stride) - 1) << 1;
    char* const limit = p + room;   // the last place an event may stand
    char* block = p - 1;
    char* last_blank = nullptr;   // the span's last blank
    char* event = nullptr;        // the first event, if one was found
    for (;;) {
        // The block and the byte after it must lie within the storage.
        if (data_end - block < stride)
            break;
        const BlockMasks m = classify_block(block);
        const unsigned no_word_start = m.stops | m.blanks | m.marks;
        const unsigned bad_blanks = m.blanks & (((m.marks | m.blanks) << 1) | (no_word_start >> 1));
        unsigned events = (m.stops | bad_blanks) & decided;
        const std::ptrdiff_t to_limit = limit - block;
        if (to_limit <= stride)
            events &= (2u << to_limit) - 1;
        // The blanks before where the scan stops are the span's.
        unsigned taken_blanks = m.blanks & ~bad_blanks & decided;
        if (events != 0)
            taken_blanks &= (1u << std::countr_zero(events)) - 1;
        else if (to_limit <= stride)
            taken_blanks &= (1u << to_limit) - 1;
        if (taken_blanks != 0)
            last_blank = block + (31 - std::countl_zero(taken_blanks));
        if (events != 0) {
            event = block + std::countr_zero(events);
            break;
        }
        if (to_limit <= stride)
            break;
        block += stride;
    }
    if (event != nullptr && run_enders[static_cast<unsigned char>(*event)]) {
        token_serial += last_blank != nullptr ? 2 : 1;
        last_start = last_blank != nullptr ? last_blank + 1 : p;
        return event;
    }
    if (last_blank == nullptr)
        return p;
    token_serial += 2;
    last_start = last_blank;
    return last_blank + 1;
}

} // namespace

// After a token has been handled: takes the blanks, words and single line
// ends that follow it while each is certain to be a token of the blank rule,
// of the word and text rules or of the line-end rule, whole within the
// buffer's data. Their actions reduce to note_blanks and do_blanks, out_word
// and the line end's own steps while no hook is armed and no short verb
// delimiter is declared (a text run would have to be searched for one). None
// of them looks at which token came before except through the state they
// share, so the path may follow any token whose action read nothing past it.
void continue_plain_text()
{
    // Where text goes on, a blank, a word or a line end follows the token;
    // after the others nothing here could be taken.
    if (byte_kinds[static_cast<unsigned char>(hold_char)] == other_byte)
        return;
    // The action must have read nothing past its token (an armed hook may).
    ScanBuffer& b = *current_buffer;
    if (after_token_hook != idle_hook || short_verb_count != 0 || b.line_blank || b.at_line_start ||
        scan_position != yytext + yyleng)
        return;
    char* p = scan_position;
    *p = hold_char;
    const char* const data_end = b.storage + char_count;
    char* last_start = nullptr;
    // Words and blanks move neither the environment depth nor the width, so
    // the indentation stays while they are taken; a math shift may open or
    // close display math, so after the actions of other tokens it is worked
    // out again. The last column that plain text may fill is the width,
    // short of flush_length.
    int indent = indent_column();
    const int last_column = line_width < flush_length - 1 ? line_width : flush_length - 1;
    // The output line's length is kept here and given back to the output
    // line before any routine of the formatter runs, and at the end.
    int length = output_length;
    // Whether the last token taken is a word right after a line end.
    bool begins_line = token_begins_line;
    // Runs the action of the token from start to end as the token loop would,
    // with the output line handed over and taken back. False where the action
    // read past its token or armed the hook: the token loop goes on from there.
    auto run_token_action = [&](char* start, char* end, void (*action)()) {
        output_length = length;
        output_line[length] = '\0';
        leave_token(start, end);
        ++token_serial;
        token_begins_line = b.line_blank;
        b.line_blank = false;
        b.at_line_start = false;
        action();
        length = output_length;
        indent = indent_column();
        begins_line = token_begins_line;
        last_start = nullptr;
        if (scan_position != end || after_token_hook != idle_hook || short_verb_count != 0)
            return false;
        *end = hold_char;
        return true;
    };
    for (;;) {
        const ByteKind kind = byte_kinds[static_cast<unsigned char>(*p)];
        if (kind == word_start) {
            // Words with one plain blank between them, as many as fit on the
            // line: written as they stand, at once.
            if (!b.line_blank && length >= indent) {
                char* const taken = take_plain_span(p, data_end, last_column - length, last_start);
                if (taken != p) {
                    copy_span(output_line + length, p, static_cast<int>(taken - p),
                              output_line_size - length, static_cast<int>(data_end - p));
                    length += static_cast<int>(taken - p);
                    begins_line = false;
                    p = taken;
                    continue;
                }
            }
            // A word: the whole run, which must end short of a NUL (the end
            // of the data, maybe) and hold no break character.
            char* r = word_end(p + 1, data_end);
            if (!run_enders[static_cast<unsigned char>(*r)])
                break;
            ++token_serial;
            const auto size = static_cast<int>(r - p);
            if (length >= indent && length + size <= last_column) {
                copy_word(output_line + length, p, static_cast<std::size_t>(size));
                length += size;
            } else {
                yytext = p;
                yyleng = size;
                output_length = length;
                output_line[length] = '\0';
                out_word(std::string_view(p, static_cast<std::size_t>(size)));
                length = output_length;
            }
            // Only a word right after a line end begins a line.
            begins_line = b.line_blank;
            if (begins_line) {
                b.line_blank = false;
                b.at_line_start = false;
            }
            last_start = p;
            p = r;
            // The commonest case by far: one blank, then another word. Where
            // the blank is written as it stands, it is taken here at once.
            if (*r == ' ' && byte_kinds[static_cast<unsigned char>(r[1])] == word_start && length > indent &&
                length + 1 <= last_column && takes_plain_blank[static_cast<unsigned char>(output_line[length - 1])]) {
                ++token_serial;
                output_line[length++] = ' ';
                begins_line = false;
                last_start = r;
                p = r + 1;
            }
        } else if (kind == blank_byte) {
            // Blanks: a run that ends short of a NUL.
            char* q = p + 1;
            while (is_blank(static_cast<unsigned char>(*q)))
                ++q;
            if (*q == '\0')
                break;
            ++token_serial;
            // Only the run's first token can follow a control word.
            if (last_start == nullptr)
                note_blanks();
            if (length > indent && length + 1 <= last_column &&
                takes_plain_blank[static_cast<unsigned char>(output_line[length - 1])]) {
                output_line[length++] = ' ';
            } else {
                yytext = p;
                yyleng = static_cast<int>(q - p);
                output_length = length;
                output_line[length] = '\0';
                do_blanks();
                length = output_length;
            }
            begins_line = false;
            last_start = p;
            p = q;
        } else if (kind == line_feed_byte || (kind == return_byte && p[1] == '\n')) {
            // A line end with a word right after it: no blank line, so the
            // look-ahead of paragraph_end reads the word's first byte alone
            // and gives it back. Nothing moves in the buffer meanwhile.
            char* end = p + (kind == return_byte ? 2 : 1);
            if (byte_kinds[static_cast<unsigned char>(*end)] != word_start || keep_next_line_end != 0 ||
                blank_line_at_input_start != 0)
                break;
            output_length = length;
            output_line[length] = '\0';
            leave_token(p, end);
            ++token_serial;
            token_begins_line = b.line_blank;
            b.at_line_start = true;
            b.line_blank = true;
            ++line_number;
            note_line_end();
            paragraph_end();
            length = output_length;
            indent = indent_column();
            begins_line = token_begins_line;
            last_start = nullptr;
            if (scan_position != end || hold_char != *end)
                return;   // not as foreseen: the token loop takes over from here
            p = end;
        } else if (kind == single_char_byte) {
            // '^' or '_': written as out_char writes it.
            ++token_serial;
            begins_line = b.line_blank;
            b.line_blank = false;
            b.at_line_start = false;
            if (length + 1 < flush_length) {
                output_line[length++] = *p;
            } else {
                output_length = length;
                output_line[length] = '\0';
                out_char(static_cast<unsigned char>(*p));
                length = output_length;
            }
            last_start = p;
            ++p;
        } else if (kind == group_byte || kind == math_shift_byte) {
            // A bracket character that only counts and goes on the line.
            if (kind == group_byte && p[1] != '\0') {
                output_length = length;
                if (take_plain_bracket(*p)) {
                    length = output_length;
                    ++token_serial;
                    begins_line = b.line_blank;
                    b.line_blank = false;
                    b.at_line_start = false;
                    last_start = p;
                    ++p;
                    continue;
                }
            }
            // Any other bracket character, or a math shift: its action counts
            // the level and writes it. Where that action read past it or
            // armed the hook, the token loop goes on from there.
            char* end = p + 1;
            void (*action)() = group_actions[static_cast<unsigned char>(*p)];
            if (kind == math_shift_byte) {
                const int size = math_shift_lengths[static_cast<unsigned char>(*end)];
                if (size == 0)
                    break;
                end = p + size;
                action = do_math;
            }
            if (*end == '\0')
                break;
            if (!run_token_action(p, end, action))
                return;
            p = end;
        } else if (kind == backslash_byte) {
            // A control word: its action, as the token loop would call it,
            // and on from there where it read nothing past it.
            char* const end = control_word_end(p);
            if (end == nullptr)
                break;
            if (!run_token_action(p, end, take_control_word))
                return;
            p = end;
        } else {
            break;
        }
    }
    output_length = length;
    output_line[length] = '\0';
    token_begins_line = begins_line;
    if (last_start != nullptr)
        leave_token(last_start, p);
    else
        *p = '\0';
}
