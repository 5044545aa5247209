#include "ui/qualityColors.h"

#include <vector>

#include "platform/foundation/Strings.h"

namespace gameui {

_vxColor3B qualityColor(std::int32_t quality) {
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

std::uint32_t packedColor(const _vxColor3B& color) {
  return static_cast<std::uint32_t>(color.r) | static_cast<std::uint32_t>(color.g) << 8 |
         static_cast<std::uint32_t>(color.b) << 16;
}

std::string colorHexString(std::uint32_t packed) {
  static constexpr char kQualityHexDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  for (int shift : {0, 8, 16}) {
    const std::uint32_t channel = (packed >> shift) & 0xFF;
    out.push_back(kQualityHexDigits[channel >> 4]);
    out.push_back(kQualityHexDigits[channel & 15]);
  }
  return out;
}

std::optional<std::string> qualityColorHex(std::string_view qcolors, std::int32_t quality) {
  const std::string wanted = std::to_string(quality);
  std::optional<std::string> found;
  for (const std::string& entry : platform::split(qcolors, '|')) {
    const std::vector<std::string> pieces = platform::split(entry, ':');
    if (pieces.size() >= 2 && pieces[0] == wanted) found = pieces[1];
  }
  return found;
}

}  // namespace gameui
