/*
 * Checks a proposed character name and gives the text of the first rule it breaks. The order of
 * the checks decides which text is given, and the encoding is checked before the length and the
 * forbidden characters.
 */
#include "tools/standin/PlayerNames.h"

namespace standin {

namespace {

constexpr std::string_view kMarkupTokens[] = {"*", "|", "#", "^", "{!", "}"};
constexpr std::string_view kSpecials = "~!@#$%^&*()+_-=<>?:";

// Whether `text` is UTF-8 throughout (no overlong forms, no surrogates).
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length of the sequence; 0 marks a byte that cannot start
    // one.
    const std::size_t length = byte < 0x80           ? 1
                               : (byte >> 5) == 0x6  ? 2
                               : (byte >> 4) == 0xE  ? 3
                               : (byte >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload: for three bytes 0x7F >> 3 is 0x0F, its low four
    // bits.
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and are refused as
    // overlong.
    const char32_t least = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::optional<std::string> nameRefusal(std::string_view name) {
  if (name.empty()) return "请输入角色名";
  if (!isUtf8(name) || name.find(' ') != std::string_view::npos) return "该名字不可用";
  // Lengths are in bytes: one Chinese character of three bytes is too short, two make six and
  // pass.
  if (name.size() < kMinNameBytes) return "该名字不可用";
  if (name.size() > kMaxNameBytes) return "名字太长了";
  for (std::string_view token : kMarkupTokens) {
    // A lone "{" passes, since only "{!" is a token, but "}" is refused anywhere.
    if (name.find(token) != std::string_view::npos) return "该名字不可用";
  }
  if (name.find_first_of(kSpecials) != std::string_view::npos) return "该名字不可用";
  return std::nullopt;
}

}  // namespace standin
