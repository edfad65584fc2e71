// The raw readers that actions use: input and unput, and get_char and
// unget_char over them, which fold CR LF and count lines; reading on across
// the end of one input file into the next; and a failing read.
#include "driver/driver.h"
#include "driver/settings.h"
#include "scanner/scan_buffer.h"
#include "scanner/scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

class ScannerRawInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        argument_count = 0;   // yywrap finds no further file
        argument_index = 0;
        argument_vector = nullptr;
        line_number = 1;
    }

    // Leaves the scanner on standard input, as a fresh run would find it.
    void TearDown() override
    {
        restart_input(stdin);
        if (stream_ != nullptr)
            std::fclose(stream_);
    }

    // Makes bytes the whole input, scanned from its start.
    void feed(const std::string& bytes)
    {
        stream_ = std::tmpfile();
        ASSERT_NE(stream_, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), stream_);
        std::rewind(stream_);
        yyin = stream_;
        restart_input(stream_);
    }

    // Everything get_char returns up to the end of the input.
    static std::vector<int> get_all()
    {
        std::vector<int> chars;
        for (int c; (c = get_char()) != end_of_input;)
            chars.push_back(c);
        return chars;
    }

    FILE* stream_ = nullptr;
};

TEST_F(ScannerRawInput, CarriageReturns)
{
    struct Case {
        std::string input;
        std::vector<int> chars;
        int lines_counted;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", {'a', '\n', 'b'}, 1},    // CR LF is one line feed, counted once
        {"a\rb", {'a', '\r', 'b'}, 0},      // a lone CR is returned and not counted
        {"a\r", {'a', '\r'}, 0},            // so is a CR at the very end
        {"\r\r\n\n", {'\r', '\n', '\n'}, 2},
    };
    for (const Case& c : cases) {
        feed(c.input);
        line_number = 1;
        EXPECT_EQ(get_all(), c.chars) << c.input;
        EXPECT_EQ(line_number, 1 + c.lines_counted) << c.input;
        std::fclose(stream_);
        stream_ = nullptr;
    }
}

TEST_F(ScannerRawInput, PushingBackALineFeedUncountsIt)
{
    feed("x\ny");
    EXPECT_EQ(get_char(), 'x');
    EXPECT_EQ(get_char(), '\n');
    EXPECT_EQ(line_number, 2);
    unget_char('\n');
    EXPECT_EQ(line_number, 1);
    EXPECT_EQ(get_char(), '\n');
    EXPECT_EQ(line_number, 2);
    EXPECT_EQ(get_char(), 'y');
}

TEST_F(ScannerRawInput, PushingBackTheEndDoesNothing)
{
    feed("ab");
    EXPECT_EQ(get_char(), 'a');
    unget_char(end_of_input);
    EXPECT_EQ(get_all(), (std::vector<int>{'b'}));
    unget_char(end_of_input);
    EXPECT_EQ(get_char(), end_of_input);
    EXPECT_EQ(line_number, 1);
}

TEST_F(ScannerRawInput, ReadingSetsLineStartPushingBackDoesNot)
{
    feed("\nx");
    EXPECT_EQ(input(), '\n');
    EXPECT_TRUE(current_buffer->at_line_start);
    EXPECT_EQ(input(), 'x');
    EXPECT_FALSE(current_buffer->at_line_start);
    unput('\n');
    EXPECT_FALSE(current_buffer->at_line_start);
    EXPECT_EQ(input(), '\n');
    EXPECT_TRUE(current_buffer->at_line_start);
}

TEST_F(ScannerRawInput, LookingAtAPlainCharacterIsReadingItAndGivingItBack)
{
    // After a look, the scanner stands as after get_char and unget_char.
    struct State {
        bool at_line_start;
        bool line_blank;
        int line;
        std::vector<int> rest;
        bool operator==(const State&) const = default;
    };
    State after[2];
    for (int look = 0; look < 2; ++look) {
        line_number = 1;
        feed("\nx y\n");
        EXPECT_EQ(input(), '\n');
        if (look == 1) {
            EXPECT_EQ(look_at_plain_char(), 'x');
        } else {
            const int c = get_char();
            EXPECT_EQ(c, 'x');
            unget_char(c);
        }
        after[look].at_line_start = current_buffer->at_line_start;
        after[look].line_blank = current_buffer->line_blank;
        after[look].line = line_number;
        after[look].rest = get_all();
    }
    EXPECT_TRUE(after[0] == after[1]);
    EXPECT_EQ(after[1].rest, (std::vector<int>{'x', ' ', 'y', '\n'}));

    // Before white space, a NUL byte or the end, nothing is read.
    for (const std::string& input_text : {"\n x"s, "\n\tx"s, "\n\rx"s, "\n\0x"s, "\n"s}) {
        feed(input_text);
        EXPECT_EQ(input(), '\n');
        EXPECT_EQ(look_at_plain_char(), no_plain_char);
        EXPECT_TRUE(current_buffer->at_line_start);
        EXPECT_EQ(get_all(), std::vector<int>(input_text.begin() + 1, input_text.end()));
    }
}

TEST_F(ScannerRawInput, NulByteIsACharacter)
{
    feed("a\0b"s);
    EXPECT_EQ(get_all(), (std::vector<int>{'a', 0, 'b'}));
}

TEST_F(ScannerRawInput, PushBackBeforeTheFirstCharacter)
{
    // There is no room before the start of the buffer: the text moves up.
    feed("abc");
    EXPECT_EQ(input(), 'a');
    unput('a');
    unput('Z');
    unput('Y');
    EXPECT_EQ(get_all(), (std::vector<int>{'Y', 'Z', 'a', 'b', 'c'}));
}

TEST_F(ScannerRawInput, EmptyInputEndsAtOnce)
{
    feed("");
    EXPECT_EQ(yylex(), 0);
    EXPECT_EQ(get_char(), end_of_input);
    EXPECT_EQ(line_number, 1);
}

TEST_F(ScannerRawInput, ReadsRunOnIntoTheNextFile)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("quillfold-raw-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string a = (folder / "a.tex").string();
    std::string b = (folder / "b.tex").string();
    std::ofstream(a, std::ios::binary) << "x\n";
    std::ofstream(b, std::ios::binary) << "\r\ny";
    std::vector<std::string> args = {"quillfold", a, b};
    std::vector<char*> argv;
    for (auto& s : args)
        argv.push_back(s.data());
    argument_vector = argv.data();
    argument_count = static_cast<int>(argv.size());
    ASSERT_EQ(next_input_file(), 0);
    restart_input(yyin);

    // The line number starts again at 1 in b.tex; its CR LF folds as usual.
    std::vector<std::pair<int, int>> read;
    for (int c; (c = get_char()) != end_of_input;)
        read.emplace_back(c, line_number);
    EXPECT_EQ(read, (std::vector<std::pair<int, int>>{{'x', 1}, {'\n', 2}, {'\n', 2}, {'y', 2}}));
    EXPECT_EQ(std::string(banner_file_name), b);

    std::fclose(yyin);   // b.tex, opened by the walk
    yyin = nullptr;
    argument_count = 0;
    banner_file_name = "";
    fs::remove_all(folder);
}

TEST_F(ScannerRawInput, MemoryBuffer)
{
    feed("");
    ScanBuffer* file_buffer = current_buffer;
    ScanBuffer* buffer = scan_string("ab");
    EXPECT_EQ(get_all(), (std::vector<int>{'a', 'b'}));
    delete_buffer(buffer);
    EXPECT_EQ(current_buffer, nullptr);
    switch_to_buffer(file_buffer);
    char too_short[1] = {'\0'};
    EXPECT_EQ(yy_scan_buffer(too_short, 1), nullptr);
}

TEST_F(ScannerRawInput, ReadErrorIsFatal)
{
    // A directory opens for reading, but every read of it fails.
    std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EXIT(
        {
            yyin = std::fopen(folder.c_str(), "rb");
            restart_input(yyin);
            input();
        },
        testing::ExitedWithCode(2), "^input in flex scanner failed\n$");
}

} // namespace
