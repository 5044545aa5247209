#include "ui/uiDevice.h"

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

VxTouchDispatcher* touchDispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

}  // namespace gameui
