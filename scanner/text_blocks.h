// Sixteen bytes of text looked at together. The fast path over running text
// finds where a stretch of plain words ends from three masks of a block (its
// blanks, its sentence marks and the bytes that stop a word), a bit for each
// byte, instead of a branch for each byte: the blocks follow one another at
// a fixed stride, so their loads do not wait on the words found in them.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text_blocks {

constexpr int block_size = 16;

// A block as the compiler's vector type: comparisons give all ones or all
// zeros in each byte.
using Block = unsigned char __attribute__((vector_size(block_size)));

// Bit i for byte i of a comparison's result.
inline unsigned bits_of(Block lanes)
{
#if defined(__SSE2__)
    __m128i as_integers;
    std::memcpy(&as_integers, &lanes, sizeof lanes);
    return static_cast<unsigned>(_mm_movemask_epi8(as_integers));
#else
    // Each byte's low bit, gathered into the top byte by one multiplication.
    constexpr std::uint64_t low_bits = 0x0101010101010101u;
    constexpr std::uint64_t gather = 0x0102040810204080u;
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, &lanes, 8);
    std::memcpy(&high, reinterpret_cast<const unsigned char*>(&lanes) + 8, 8);
    return static_cast<unsigned>(((low & low_bits) * gather) >> 56) |
           static_cast<unsigned>(((high & low_bits) * gather) >> 56) << 8;
#endif
}

// What a block holds, a bit for each byte.
struct BlockMasks {
    unsigned blanks;   // ' '
    unsigned marks;    // the sentence marks '.', ':', '!' and '?'
    unsigned stops;    // bytes that stop a word other than the blank, and the
                       // other control characters besides, which are rare
};

// The masks of the block_size bytes from at on.
inline BlockMasks classify_block(const char* at)
{
    Block v;
    std::memcpy(&v, at, sizeof v);
    const Block blanks = Block(v == ' ');
    const Block marks = Block((v == '.') | (v == ':') | (v == '!') | (v == '?'));
    // NUL and the control characters; $ % &; ( ); < and @; [ \ ] ^ _; { and }.
    const Block stops = Block((v < 0x20) | (Block(v - '$') < 3) | (Block(v - '(') < 2) | (v == '<') | (v == '@') |
                              (Block(v - '[') < 5) | (v == '{') | (v == '}'));
    return {bits_of(blanks), bits_of(marks), bits_of(stops)};
}

} // namespace text_blocks
