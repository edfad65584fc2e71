// Dispatch of control words and the blank collapsing of Texinfo tokens.
#include "driver/settings.h"
#include "format/format.h"
#include "style/style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes text the current token in a writable buffer that outlives the call.
class CurrentToken {
public:
    // Copies the bytes, embedded NUL bytes included, and adds a NUL after them, so yytext is
    // terminated the way a scanned token is and yyleng counts only the text. yytext points into
    // buffer_, so the token must stay alive as long as anything reads yytext.
    explicit CurrentToken(std::string text) : buffer_(text.begin(), text.end())
    {
        buffer_.push_back('\0');
        yytext = buffer_.data();
        yyleng = static_cast<int>(text.size());
    }
    std::string text() const { return std::string(yytext, static_cast<std::size_t>(yyleng)); }
    // After collapse_blanks shortens the token, the byte at the new yyleng must be a NUL. This
    // checks that the shortened text was terminated again.
    bool terminated() const { return yytext[yyleng] == '\0'; }

private:
    std::vector<char> buffer_;
};

// A run of blanks, tabs, \v, \f or \r becomes one blank, and a run at the end still leaves one
// blank behind. A NUL byte and the byte 0xA0 are not white space and stay as they are. For
// example, the 15-byte "@itemize  a\0  b" becomes 13 bytes.
TEST(StyleCollapseBlanks, RunsOfWhiteSpaceBecomeOneBlank)
{
    struct Case {
        std::string token, collapsed;
    };
    const Case cases[] = {
        {"@end   itemize", "@end itemize"},
        {"@end\t \titemize", "@end itemize"},
        {"@table\t@code", "@table @code"},
        {"@itemize  @bullet  \t", "@itemize @bullet "},
        {"@itemize\v\f\r x", "@itemize x"},
        {"@end itemize", "@end itemize"},
        {"@item", "@item"},
        {std::string("@itemize  a\0  b", 15), std::string("@itemize a\0 b", 13)},
        {"@itemize \xa0\xa0 x", "@itemize \xa0\xa0 x"},
    };
    for (const Case& c : cases) {
        CurrentToken token(c.token);
        collapse_blanks();
        EXPECT_EQ(token.text(), c.collapsed);
        EXPECT_TRUE(token.terminated());
    }
}

// Each test gets a command table rebuilt from the built-in styles. The old table and entries are
// freed first, then the entries are loaded, then hashed, so nothing from an earlier test is looked
// up.
class StyleDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        free_command_table();
        free_style_entries();
        load_builtin_styles();
        make_hash_table();
        // These give reports their "t.texi:4:" prefix.
        banner_file_name = "t.texi";
        line_number = 4;
        texinfo_mode = 0;
    }
    // Puts back the globals that dispatching changes, so that later tests start with an idle hook,
    // an empty output line and no errors.
    void TearDown() override
    {
        texinfo_mode = 0;
        after_token_hook = idle_hook;
        output_length = 0;
        output_line[0] = '\0';
        free_command_table();
        free_style_entries();
        error_count = 0;
    }

    // Dispatches the token and returns what was reported.
    static std::string dispatch(const std::string& text)
    {
        // The hook and output length are reset after each call, so a token's hook or output cannot
        // leak into the next dispatch in the same test.
        CurrentToken token(text);
        testing::internal::CaptureStderr();
        dispatch_command();
        after_token_hook = idle_hook;
        output_length = 0;
        return testing::internal::GetCapturedStderr();
    }
};

// Only unknown @-commands in Texinfo mode are reported. A backslash command never is. The name in
// the report is cut to 39 characters, and error_count grows once per report.
TEST_F(StyleDispatch, UnknownTexinfoCommandsAreReportedInTexinfoModeOnly)
{
    texinfo_mode = 1;
    EXPECT_EQ(dispatch("@foo"), "t.texi:4:unrecognized TeXinfo command @foo\n");
    EXPECT_EQ(dispatch("@code"), "");
    EXPECT_EQ(dispatch("\\foo"), "");
    std::string long_command = "@" + std::string(50, 'z');
    EXPECT_EQ(dispatch(long_command),
              "t.texi:4:unrecognized TeXinfo command " + long_command.substr(0, 39) + "\n");
    EXPECT_EQ(error_count, 2);

    texinfo_mode = 0;
    EXPECT_EQ(dispatch("@foo"), "");
    EXPECT_EQ(dispatch("\\foo"), "");
    EXPECT_EQ(error_count, 2);
}

} // namespace
