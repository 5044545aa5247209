#pragma once
// Text helpers over UTF-8 strings: lengths and substrings counted in UTF-16
// code units (the unit the game's length limits and offsets use), trimming,
// splitting and joining, ASCII case folding and replacement.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Number of UTF-16 code units of `utf8`: one per character, two for a
// character beyond U+FFFF. Each byte that is not part of a well-formed
// sequence counts as one unit.
std::size_t utf16Length(std::string_view utf8);

// The characters of `utf8` lying wholly within the UTF-16 units
// [start, start + length). A character is never split: one whose two units
// straddle either end is left out. Answers "" when `start` is past the end.
std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t length);

// `text` without leading and trailing white space and newlines (ASCII ones
// and the ideographic space U+3000).
std::string trim(std::string_view text);

// The pieces of `text` between occurrences of `separator`: "a||b" by "|" is
// {"a", "", "b"}, "a|" is {"a", ""}, "" is {""}. An empty separator answers
// {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// `parts` with `separator` between each two.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

bool hasPrefix(std::string_view text, std::string_view prefix) noexcept;
bool hasSuffix(std::string_view text, std::string_view suffix) noexcept;

// `text` with A-Z lowered; other bytes unchanged.
std::string toLowerAscii(std::string_view text);
// Equal when A-Z and a-z are taken as the same; other bytes compare exactly.
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) noexcept;

// `text` with every non-overlapping occurrence of `from`, scanning left to
// right, replaced by `to`. An empty `from` leaves `text` unchanged.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace platform
