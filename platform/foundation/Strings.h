#pragma once
// Text helpers over UTF-8 strings: decoding, checking and encoding UTF-8,
// lengths and substrings counted in UTF-16 code units (the unit the game's
// length limits and offsets use), trimming, splitting and joining, ASCII case
// folding and replacement.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One character decoded from UTF-8.
struct Utf8Character {
  char32_t codePoint;  // U+FFFD when the bytes are not well formed
  std::size_t size;    // bytes taken, 1 to 4
  bool valid;          // false for a byte that begins no well-formed sequence
};

// The character starting at byte `offset` of `text` (which must be less than
// text.size()). A byte that does not begin a well-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF or a
// sequence cut short) is one invalid character of one byte.
Utf8Character decodeUtf8(std::string_view text, std::size_t offset) noexcept;

// True when `text` is well-formed UTF-8 throughout (see decodeUtf8).
bool isValidUtf8(std::string_view text) noexcept;

// Appends the UTF-8 form of `codePoint` to `out`; a surrogate or a value past
// U+10FFFF, which UTF-8 cannot carry, is appended as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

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
inline std::vector<std::string> split(std::string_view text, char separator) {
  return split(text, std::string_view(&separator, 1));
}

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
// `text` with every byte but the unreserved ones of RFC 3986 written as
// "%XX": a value that can stand in a URL query.
std::string percentEncode(std::string_view text);

}  // namespace platform
