// A unified diff of two texts, for --check --diff: what formatting would change in a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends to `out` a unified diff (3 lines of context) turning `before` into `after`;
// appends nothing when they are equal. Lines end after each '\n' and keep every byte
// (a CR before the LF too); a last line without a line end is marked as GNU diff marks it.
void append_unified_diff(std::string& out, std::string_view before, std::string_view after,
                         std::string_view before_name, std::string_view after_name);

// The same, with the number of edits the search tries in one stretch of lines before it
// settles for a good cut instead of the best one (the diff stays correct, perhaps longer).
// The routine above picks a limit that keeps a rewritten file of many lines fast.
void append_unified_diff(std::string& out, std::string_view before, std::string_view after,
                         std::string_view before_name, std::string_view after_name, std::ptrdiff_t edit_limit);
