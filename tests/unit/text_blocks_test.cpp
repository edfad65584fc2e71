// The masks of a block of sixteen bytes, for every byte value at every place.
#include "scanner/text_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The bytes that stop a word besides the blank: NUL, the other white space,
// and the characters that begin tokens of their own, with the break
// character '<'. The control characters may be marked too.
bool stops_a_word(int b)
{
    return b == 0 || std::string_view("\t\n\v\f\r$%&()@[\\]^_{}<").find(static_cast<char>(b)) != std::string_view::npos;
}

TEST(TextBlocks, EveryByteAtEveryPlace)
{
    for (int place = 0; place < text_blocks::block_size; ++place) {
        for (int b = 0; b < 256; ++b) {
            std::string block(text_blocks::block_size, 'a');
            block[place] = static_cast<char>(b);
            const text_blocks::BlockMasks m = text_blocks::classify_block(block.data());
            const unsigned bit = 1u << place;
            EXPECT_EQ(m.blanks, b == ' ' ? bit : 0u) << b << " at " << place;
            EXPECT_EQ(m.marks, std::string_view(".:!?").find(static_cast<char>(b)) != std::string_view::npos && b != 0
                                   ? bit
                                   : 0u)
                << b << " at " << place;
            if (stops_a_word(b))
                EXPECT_EQ(m.stops, bit) << b << " at " << place;
            else if (b >= 0x20)
                EXPECT_EQ(m.stops, 0u) << b << " at " << place;
            else
                EXPECT_EQ(m.stops & ~bit, 0u) << b << " at " << place;
        }
    }
}

} // namespace
