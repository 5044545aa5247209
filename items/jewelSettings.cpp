/*
 * Reads jewel settings kept as delimited text. parseGemMaxIndex splits entries at '|' and their
 * numbers at ':', and gemOpenCount looks a limit up in the resulting ranges. jewelPartsInclude
 * searches a '|' list for one part number. Both readers share the same splitter, which passes out
 * views into the caller's text without copying.
 */
#include "items/jewelSettings.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace jewelsettings {

namespace {

std::string_view trimJewelSettingText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number: decimal digits only (after trimming), within 32 bits.
std::optional<std::int32_t> wholeJewelSettingNumber(std::string_view text) {
  text = trimJewelSettingText(text);
  // Needed because all_of is true for empty text, which would otherwise read as 0.
  if (text.empty()) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the 64-bit value from overflowing, however long the text is.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Calls `each` with every piece of `text` between `separator`s.
template <class Each>
void forEachJewelSettingPiece(std::string_view text, char separator, Each&& each) {
  // Empty pieces are passed on too: "1||2" gives three pieces and an empty text gives one.
  while (true) {
    const std::size_t at = text.find(separator);
    each(text.substr(0, at));
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

std::vector<GemOpenRange> parseGemMaxIndex(std::string_view text) {
  std::vector<GemOpenRange> ranges;
  forEachJewelSettingPiece(text, '|', [&](std::string_view entry) {
    std::vector<std::optional<std::int32_t>> numbers;
    forEachJewelSettingPiece(entry, ':', [&](std::string_view piece) {
      numbers.push_back(wholeJewelSettingNumber(piece));
    });
    // A malformed entry is dropped by itself; the entries around it still count.
    if (numbers.size() != 3 || !numbers[0] || !numbers[1] || !numbers[2]) return;
    ranges.push_back(GemOpenRange{std::min(*numbers[0], kMaxJewelSlots), *numbers[1], *numbers[2]});
  });
  return ranges;
}

// Both ends of a range are included, and where ranges overlap the earliest in the list wins. A
// limit outside them all gives 0.
std::int32_t gemOpenCount(const std::vector<GemOpenRange>& ranges, std::int32_t limit) {
  for (const GemOpenRange& range : ranges) {
    if (range.minimum <= limit && limit <= range.maximum) return range.open;
  }
  return 0;
}

bool jewelPartsInclude(std::string_view parts, std::int32_t part) {
  // Whole pieces are compared as text, so part 3 does not match "13", nor " 3" with a blank, as
  // nothing is trimmed here.
  const std::string wanted = std::to_string(part);
  bool found = false;
  forEachJewelSettingPiece(parts, '|', [&](std::string_view piece) { found = found || piece == wanted; });
  return !parts.empty() && found;
}

}  // namespace jewelsettings
