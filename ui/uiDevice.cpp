#include "ui/uiDevice.h"

#include <algorithm>

#include "engine/core/VxDirector.h"
#include "engine/support/VxConfiguration.h"

namespace gameui {

bool onPad() {
  return VxConfiguration::sharedConfiguration()->deviceProfile().idiom() ==
         platform::DeviceProfile::Idiom::Pad;
}

bool onTallPhone() {
  const platform::DeviceProfile profile = VxConfiguration::sharedConfiguration()->deviceProfile();
  return profile.idiom() == platform::DeviceProfile::Idiom::Phone && profile.pointWidth() == 568;
}

CGSize windowSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSize{};
}

DialogPlace dialogPlace(CGSize size) {
  const CGSize window = windowSize();
  const CGPoint middle{window.width / 2, window.height / 2};
  if (onPad() || size.width >= window.width || size.width <= 0) return {middle, 1};
  // Just left of the role head's currency icons (from x 55), which lie
  // wholly under a dialog with their amounts, clear of the level plate (to x
  // 52.5) and the portrait left of it.
  constexpr float kDialogLeft = 54.5f;
  // On the 480-point phone from there to x 435, shrunk or grown to that
  // width; on the 568-point one from there past the top bar's last button (to
  // x 456.5), short of the place name (from x 467).
  constexpr float kDialogRight = 435, kDialogWidth = 403;
  const float scale =
      onTallPhone() ? std::max(1.0f, kDialogWidth / size.width) : (kDialogRight - kDialogLeft) / size.width;
  const CGSize shown{size.width * scale, size.height * scale};
  const float x = std::min(kDialogLeft + shown.width / 2, window.width - shown.width / 2);
  const float top = std::min(window.height, middle.y + size.height / 2);
  const float y = std::max(shown.height / 2, top - shown.height / 2);
  return {CGPoint{x, y}, scale};
}

float dialogCaptionY(const DialogPlace& place, float height, float wanted, float captionHeight) {
  if (place.scale <= 0) return wanted;
  const float top = windowSize().height;
  return std::min(wanted, height / 2 + (top - place.centre.y) / place.scale - captionHeight / 2);
}

VxTouchDispatcher* touchDispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

}  // namespace gameui
