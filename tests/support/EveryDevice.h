#pragma once
// The devices a screen must look finished on: the pad and both retina phones
// (480 and 568 points wide, `tall`), for a test that checks each in turn or
// is instantiated for each (::testing::ValuesIn(kEveryDevice), named by
// DeviceTestName).

#include <algorithm>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/DeviceProfile.h"

namespace vxtest {

struct DeviceCase {
  const char* name;  // for a trace: "pad", "phone", "tall phone"
  platform::DeviceProfile::Idiom idiom;
  bool tall;
  const char* profile;  // the device profile's name: "pad", "phone-retina", "phone-tall-retina"
  const char* picture;  // in the names of its pictures: "pad", "phone", "phone568"
};

inline constexpr DeviceCase kEveryDevice[] = {
    {"pad", platform::DeviceProfile::Idiom::Pad, false, "pad", "pad"},
    {"phone", platform::DeviceProfile::Idiom::Phone, false, "phone-retina", "phone"},
    {"tall phone", platform::DeviceProfile::Idiom::Phone, true, "phone-tall-retina", "phone568"}};

// gtest prints a device case by its profile name ("phone-tall-retina") in the
// messages of a failed case, not as the bytes of the record.
inline void PrintTo(const DeviceCase& device, std::ostream* out) { *out << device.profile; }

// A device's profile name with '_' for '-' ("phone_tall_retina"): the name
// of a test instantiated for it, and a word free of dashes for logs and lists.
inline std::string deviceKey(const DeviceCase& device) {
  std::string key = device.profile;
  std::replace(key.begin(), key.end(), '-', '_');
  return key;
}

// Names the tests instantiated for each device by their deviceKey().
struct DeviceTestName {
  std::string operator()(const ::testing::TestParamInfo<DeviceCase>& info) const {
    return deviceKey(info.param);
  }
};

}  // namespace vxtest
