// Partition refinement: each byte set splits every class it cuts in two.
#include "char_classes.h"

#include <map>
#include <utility>

CharClasses make_char_classes(const std::vector<ByteSet>& byte_sets)
{
    CharClasses classes;
    classes.class_of.fill(0);
    classes.count = 1;
    for (const ByteSet& set : byte_sets) {
        // Each pass maps the pair (current class, inside this set) to a new number in order of
        // first appearance, so every class the set cuts splits in two; e.g. one class and the set
        // {'a'} leave 'a' in class 1 and every other byte in class 0.
        std::map<std::pair<int, bool>, int> renumbered;
        for (int b = 0; b < 256; ++b) {
            auto key = std::make_pair(classes.class_of[b], set.test(b));
            auto [it, added] = renumbered.try_emplace(key, static_cast<int>(renumbered.size()));
            classes.class_of[b] = it->second;
        }
        classes.count = static_cast<int>(renumbered.size());
    }
    // Number the classes in byte order, so that the table reads naturally.
    std::map<int, int> in_byte_order;
    // Renumbering by first byte makes byte 0 class 0, and class numbers grow with their lowest
    // byte.
    for (int b = 0; b < 256; ++b) {
        auto [it, added] = in_byte_order.try_emplace(classes.class_of[b], static_cast<int>(in_byte_order.size()));
        classes.class_of[b] = it->second;
    }
    for (const ByteSet& set : byte_sets) {
        // After refinement every class lies wholly inside or outside each set, so one byte of it
        // is enough to mark the class inside.
        std::vector<bool> inside(classes.count, false);
        for (int b = 0; b < 256; ++b)
            if (set.test(b))
                inside[classes.class_of[b]] = true;
        std::vector<int> list;
        for (int c = 0; c < classes.count; ++c)
            if (inside[c])
                list.push_back(c);
        classes.classes_of_set.push_back(std::move(list));
    }
    return classes;
}
