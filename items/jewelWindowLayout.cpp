/*
 * Chooses sizes and picture paths by device, asking gameui::onPad() afresh on each call.
 */
#include "items/jewelWindowLayout.h"

#include "platform/foundation/PathNames.h"
#include "ui/uiDevice.h"

namespace jewelwindow {

float layoutScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// On a phone only the file name is kept, so equal names from different folders give one path.
std::string devicePicture(const std::string& padPath) {
  if (gameui::onPad()) return padPath;
  return platform::appendingPathComponent("images/ui/wback", platform::lastPathComponent(padPath));
}

}  // namespace jewelwindow
