// Bytes that no pattern tells apart share one class, so the transition
// table needs a column per class instead of one per byte.
#pragma once

#include "pattern.h"

#include <array>
#include <vector>

struct CharClasses {
    std::array<int, 256> class_of{};              // byte -> class, 0 .. count - 1
    int count = 0;
    std::vector<std::vector<int>> classes_of_set; // byte set index -> the classes inside it
};

CharClasses make_char_classes(const std::vector<ByteSet>& byte_sets);
