#include "ui/qualityColors.h"

#include <vector>

#include "platform/foundation/Strings.h"

namespace gameui {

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
