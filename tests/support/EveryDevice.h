#pragma once
// The devices a screen must look finished on: the pad and both retina phones
// (480 and 568 points wide, `tall`), for a test that checks each in turn.

#include "platform/app/DeviceProfile.h"

namespace vxtest {

struct DeviceCase {
  const char* name;
  platform::DeviceProfile::Idiom idiom;
  bool tall;
};

inline constexpr DeviceCase kEveryDevice[] = {{"pad", platform::DeviceProfile::Idiom::Pad, false},
                                              {"phone", platform::DeviceProfile::Idiom::Phone, false},
                                              {"tall phone", platform::DeviceProfile::Idiom::Phone, true}};

}  // namespace vxtest
