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
  if (!onTallPhone()) {
    constexpr float kDialogRight = 435;
    return {CGPoint{std::clamp(kDialogRight - size.width / 2, size.width / 2, window.width - size.width / 2),
                    middle.y},
            1};
  }
  constexpr float kDialogLeft = 64, kDialogWidth = 394;
  const float scale = std::max(1.0f, kDialogWidth / size.width);
  const CGSize shown{size.width * scale, size.height * scale};
  const float x = std::min(kDialogLeft + shown.width / 2, window.width - shown.width / 2);
  const float top = std::min(window.height, middle.y + size.height / 2);
  const float y = std::max(shown.height / 2, top - shown.height / 2);
  return {CGPoint{x, y}, scale};
}

VxTouchDispatcher* touchDispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

}  // namespace gameui
