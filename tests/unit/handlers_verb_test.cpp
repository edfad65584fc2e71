// The one limit of a verb command that no input can reach through the command
// table: the command itself must fit the collection buffer.
#include "driver/settings.h"
#include "format/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HandlersVerb, CommandAsLongAsTheBufferIsFatal)
{
    std::string command = "\\" + std::string(2047, 'v');
    std::vector<char> token(command.begin(), command.end());
    token.push_back('\0');
    yytext = token.data();
    yyleng = static_cast<int>(command.size());
    EXPECT_EXIT(do_verb(), testing::ExitedWithCode(1), "verbatim_buffer\\[\\] too small");
}
