#include "ui/itemColors.h"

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
  const int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  const auto lift = [p](std::uint8_t c) { return static_cast<std::uint8_t>(c + (255 - c) * p / 100); };
  return {lift(color.r), lift(color.g), lift(color.b)};
}

_vxColor3B onDarkBoard(const _vxColor3B& color) { return liftedTowardWhite(color, 35); }

std::string itemQualityHexString(std::int32_t quality) {
  return colorHexString(packItemColor(itemQualityColor(quality)));
}
