/*
 * Maps a quality number to a fixed RGB colour, writes colours as hex text, and shifts a colour
 * until it stands out from a given ground. The hex path runs itemQualityColor, packItemColor,
 * colorHexString; the two contrast functions share relativeLuminance and move in tenths. Results
 * depend on the arguments alone, with no state kept between calls.
 */
#include "ui/itemColors.h"

#include <cmath>

_vxColor3B itemQualityColor(std::int32_t quality) {
  switch (quality) {
    case 0:
      return {238, 228, 208};
    case 1:
      return {49, 182, 82};
    case 2:
      return {6, 148, 216};
    case 3:
      return {239, 4, 222};
    case 4:
      return {247, 73, 0};
    case 5:
      return {247, 0, 0};
    default:
      return {254, 236, 130};
  }
}

// Quality 1, {49, 182, 82}, packs to 0x52B631, which colorHexString reads from the low byte up as
// "#31B652".
std::uint32_t packItemColor(const _vxColor3B& color) {
  return static_cast<std::uint32_t>(color.r) | static_cast<std::uint32_t>(color.g) << 8 |
         static_cast<std::uint32_t>(color.b) << 16;
}

std::string colorHexString(std::uint32_t packed) {
  static constexpr char kItemHexDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift : {0, 8, 16}) {
    const std::uint32_t channel = (packed >> shift) & 0xFFu;
    text += kItemHexDigits[channel >> 4];
    text += kItemHexDigits[channel & 0xFu];
  }
  return text;
}

_vxColor3B liftedTowardWhite(const _vxColor3B& color, int percent) {
  // Clamped so that the lift below stays within 0 to 255; at 35 percent a channel of 6 becomes 6 +
  // 249 * 35 / 100 = 93.
  const int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  const auto lift = [p](std::uint8_t c) { return static_cast<std::uint8_t>(c + (255 - c) * p / 100); };
  return {lift(color.r), lift(color.g), lift(color.b)};
}

namespace {

double relativeLuminance(const _vxColor3B& c) {
  const auto channel = [](std::uint8_t v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

}  // namespace

_vxColor3B liftedToContrast(const _vxColor3B& color, const _vxColor3B& ground, double ratio) {
  const double under = relativeLuminance(ground);
  _vxColor3B lifted = color;
  for (int percent = 10; percent <= 100 && (relativeLuminance(lifted) + 0.05) / (under + 0.05) < ratio;
       percent += 10) {
    // Lifts the original colour, not the last result, so the steps do not compound and 100 percent
    // is exactly white.
    lifted = liftedTowardWhite(color, percent);
  }
  return lifted;
}

_vxColor3B darkenedToContrast(const _vxColor3B& color, const _vxColor3B& ground, double ratio) {
  const double under = relativeLuminance(ground);
  _vxColor3B darkened = color;
  for (int percent = 10; percent <= 100 && (under + 0.05) / (relativeLuminance(darkened) + 0.05) < ratio;
       percent += 10) {
    const auto darken = [percent](std::uint8_t c) {
      // Multiplies before dividing, since the arithmetic is integer: 247 at 10 percent gives 22230
      // / 100 = 222.
      return static_cast<std::uint8_t>(c * (100 - percent) / 100);
    };
    darkened = {darken(color.r), darken(color.g), darken(color.b)};
  }
  return darkened;
}

_vxColor3B onDarkBoard(const _vxColor3B& color) { return liftedTowardWhite(color, 35); }

std::string itemQualityHexString(std::int32_t quality) {
  return colorHexString(packItemColor(itemQualityColor(quality)));
}
