/*
 * Checks what a device reports about its system, its bundle and its advertising identifier. Each
 * device is built over a user defaults object and a bundle folder: the bundle texts come from
 * bundle.json in that folder, while the identifier is kept in the defaults. Bad bundle data gives
 * empty texts and a bad stored identifier gives a new one. Temporary folders keep the tests' files
 * apart from real preferences.
 */
#include "platform/app/Device.h"


#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Three numbers joined by ".", as the start-up's version check reads them.
bool isThreePartVersion(const std::string& text) {
  // Parts are counted by their dots, so the count starts at one. "2.1.7" ends with three parts,
  // "2..7" fails at its second dot because no digit came before it, and "2.1." fails at the end
  // for the same reason.
  int parts = 1;
  bool digitBefore = false;
  for (char c : text) {
    if (c == '.') {
      if (!digitBefore) return false;
      ++parts;
      digitBefore = false;
    } else if (c >= '0' && c <= '9') {
      digitBefore = true;
    } else {
      return false;
    }
  }
  return digitBefore && parts == 3;
}

bool isUppercaseUuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12. Elsewhere only digits
    // and capital A to F pass.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

class DeviceTest : public ::testing::Test {
 protected:
  // Declared before the two paths, since members are initialised in this order and both paths are
  // built from it.
  vxtest::TempDir dir;
  fs::path defaultsFile = dir / "Preferences" / "defaults.json";
  fs::path bundle = dir / "bundle";
};

TEST_F(DeviceTest, SystemVersionAndMachineComeFromTheSystem) {
  UserDefaults defaults(defaultsFile);
  Device device(defaults, vxtest::resourcesDir());
  EXPECT_FALSE(device.systemVersion().empty());
  EXPECT_FALSE(device.machine().empty());
  EXPECT_EQ(device.machine().find(','), std::string::npos);
}

TEST_F(DeviceTest, TheShippedBundleNamesItselfAndItsVersions) {
  UserDefaults defaults(defaultsFile);
  Device device(defaults, vxtest::resourcesDir());
  EXPECT_EQ(device.bundleIdentifier(), "org.vexgame.client");
  EXPECT_TRUE(isThreePartVersion(device.bundleShortVersion())) << device.bundleShortVersion();
  EXPECT_TRUE(isThreePartVersion(device.bundleVersion())) << device.bundleVersion();
}

TEST_F(DeviceTest, BundleTextsAreReadAndBadBundleFilesLeaveThemEmpty) {
  UserDefaults defaults(defaultsFile);
  // The extra "other" key shows that unknown entries do not spoil the known ones.
  vxtest::writeFile(bundle / "bundle.json",
                    R"({"identifier":"org.example.test","shortVersion":"2.1","version":"2.1.7","other":1})");
  {
    Device device(defaults, bundle);
    EXPECT_EQ(device.bundleIdentifier(), "org.example.test");
    EXPECT_EQ(device.bundleShortVersion(), "2.1");
    EXPECT_EQ(device.bundleVersion(), "2.1.7");
  }

  // Three ways to be bad: text that does not parse, valid JSON that is not an object, and an
  // object whose values are not strings.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"identifier\":"},
      {"an array", R"(["org.example.test"])"},
      {"numbers", R"({"identifier":7,"shortVersion":2.1,"version":null})"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    vxtest::writeFile(bundle / "bundle.json", content);
    // GoogleTest allows one stderr capture at a time, so each pass ends its own before the next
    // begins. The text is dropped here; only the missing file's message is checked below.
    testing::internal::CaptureStderr();
    Device device(defaults, bundle);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(device.bundleIdentifier(), "");
    EXPECT_EQ(device.bundleShortVersion(), "");
    EXPECT_EQ(device.bundleVersion(), "");
  }
  testing::internal::CaptureStderr();
  Device missing(defaults, dir / "no bundle");
  // The capture ends before any getter is called, so the message naming bundle.json has to come
  // from the construction.
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing.bundleIdentifier(), "");
  EXPECT_NE(log.find("bundle.json"), std::string::npos) << log;
}

TEST_F(DeviceTest, AdvertisingIdentifierIsAUuidKeptAcrossCallsAndStarts) {
  std::string first;
  {
    UserDefaults defaults(defaultsFile);
    Device device(defaults, vxtest::resourcesDir());
    first = device.advertisingIdentifier();
    EXPECT_TRUE(isUppercaseUuid(first)) << first;
    EXPECT_EQ(device.advertisingIdentifier(), first);
  }
  // The first defaults and device are gone by now. The new pair shares only the file path with
  // them, so an equal identifier must have been saved to disk.
  UserDefaults restarted(defaultsFile);
  Device again(restarted, vxtest::resourcesDir());
  EXPECT_EQ(again.advertisingIdentifier(), first);

  // Another installation (other user defaults) gets another identifier.
  vxtest::TempDir other;
  UserDefaults otherDefaults(other / "defaults.json");
  EXPECT_NE(Device(otherDefaults, vxtest::resourcesDir()).advertisingIdentifier(), first);
}

TEST_F(DeviceTest, AStoredAdvertisingIdentifierThatIsNoUuidIsReplaced) {
  // The last two texts have the right length of 36, so a check of size alone would keep them: one
  // differs only in letter case, the other is 32 hex digits padded with four X.
  const Value stored[] = {Value("not a uuid"), Value(42), Value(""),
                          Value("1b4e28ba-2fa1-41d2-883f-0016d3cca427"),   // lowercase
                          Value("1B4E28BA2FA141D2883F0016D3CCA427XXXX")};  // no dashes
  for (const auto& value : stored) {
    SCOPED_TRACE(boost::json::serialize(value));
    UserDefaults defaults(defaultsFile);
    defaults.setObject(Device::kAdvertisingIdentifierKey, value);
    Device device(defaults, vxtest::resourcesDir());
    const std::string identifier = device.advertisingIdentifier();
    EXPECT_EQ(identifier.size(), 36u);
    EXPECT_NE(Value(identifier), value);
    // The replacement must also be stored, otherwise the next start would find the bad value again
    // and make yet another identifier.
    EXPECT_EQ(defaults.stringForKey(Device::kAdvertisingIdentifierKey), identifier);
  }
  // The counterpart: a well-formed stored identifier is returned as it is.
  UserDefaults defaults(defaultsFile);
  defaults.setString(Device::kAdvertisingIdentifierKey, "1B4E28BA-2FA1-41D2-883F-0016D3CCA427");
  EXPECT_EQ(Device(defaults, vxtest::resourcesDir()).advertisingIdentifier(),
            "1B4E28BA-2FA1-41D2-883F-0016D3CCA427");
}

}  // namespace
}  // namespace platform
