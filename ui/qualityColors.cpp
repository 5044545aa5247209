/*
 * Looks a quality up in the setting's text and, for markup, swaps a malformed entry for the fixed
 * colour.
 */
#include "ui/qualityColors.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Strings.h"
#include "ui/itemColors.h"

namespace gameui {

std::optional<std::string> qualityColorHex(std::string_view qcolors, std::int32_t quality) {
  const std::string wanted = std::to_string(quality);
  std::optional<std::string> found;
  for (const std::string& entry : platform::split(qcolors, '|')) {
    const std::vector<std::string> pieces = platform::split(entry, ':');
    // Compared as text, so "02" does not match quality 2; the loop runs on, letting a later match
    // replace an earlier one.
    if (pieces.size() >= 2 && pieces[0] == wanted) found = pieces[1];
  }
  return found;
}

std::optional<std::string> markupQualityColorHex(std::string_view qcolors, std::int32_t quality) {
  std::optional<std::string> found = qualityColorHex(qcolors, quality);
  if (!found) return found;
  const bool sixHexDigits = found->size() == 6 && std::all_of(found->begin(), found->end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
  // Dropping the "#" leaves the bare digits the caller expects: quality 1 gives "31B652".
  if (!sixHexDigits) found = itemQualityHexString(quality).substr(1);
  return found;
}

}  // namespace gameui
