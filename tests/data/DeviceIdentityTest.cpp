/*
 * Checks how a device gets a lasting identity: updateInfo() reads a sealed JSON record from the
 * keychain, or makes up an address and stores a new record when none decodes. Other answers derive
 * from that address: the device token falls back to its MD5, and the device identifier hashes it
 * together with the bundle identifier. restart() followed by updateInfo() plays a new start, where
 * the keychain carries the address over. A keychain entry therefore has to be set or removed
 * before updateInfo() for it to count.
 */
#include "data/DeviceIdentity.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/data/DataTestSupport.h"

namespace datatest {
namespace {

using DeviceIdentityTest = DeviceFixture;

TEST_F(DeviceIdentityTest, TheFirstStartStoresARandomAddressThatLaterStartsReadBack) {
  // Before anything is stored, every question makes up a new address.
  const std::string before = identity->macaddress();
  EXPECT_TRUE(isAddress(before)) << before;
  EXPECT_NE(identity->macaddress(), before);

  identity->updateInfo();
  const std::string address = identity->macaddress();
  const std::string identifier = device->advertisingIdentifier();
  EXPECT_TRUE(isAddress(address)) << address;
  EXPECT_EQ(identity->macaddress(), address);
  // Stops the test here when nothing was stored, because the record is dereferenced further down.
  ASSERT_TRUE(storedRecord());

  restart();
  identity->updateInfo();
  EXPECT_EQ(identity->macaddress(), address);
  EXPECT_EQ(identity->uniqueDeviceIdentifier(), md5Hex(address + std::string(kBundleIdentifier)));
  const auto json = openRecord(*storedRecord());
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, R"({"macaddress":")" + address + R"(","identifier":")" + identifier + R"("})");

  // Without the record the next start is a new device.
  keychain->remove(recordService(), recordAccount());
  restart();
  identity->updateInfo();
  EXPECT_NE(identity->macaddress(), address);
  EXPECT_TRUE(isAddress(identity->macaddress()));
}

TEST_F(DeviceIdentityTest, ARecordWrittenElsewhereIsReadAsItStands) {
  keychain->set(recordService(), recordAccount(),
                sealRecord(R"({"macaddress":"0A:1B:2C:3D:4E:5F","identifier":"some identifier"})"));
  identity->updateInfo();
  EXPECT_EQ(identity->macaddress(), "0A:1B:2C:3D:4E:5F");
  EXPECT_EQ(identity->uniqueGlobalDeviceIdentifier(), md5Hex("0A:1B:2C:3D:4E:5F"));
  EXPECT_EQ(identity->uniqueDeviceIdentifier(), md5Hex("0A:1B:2C:3D:4E:5Forg.vexgame.client"));
  // Reading leaves the record alone: the identifier is still the foreign text, not the advertising
  // identifier of this device.
  EXPECT_EQ(openRecord(*storedRecord()),
            R"({"macaddress":"0A:1B:2C:3D:4E:5F","identifier":"some identifier"})");
}

TEST_F(DeviceIdentityTest, ARecordThatDoesNotDecodeIsReplacedByANewOne) {
  // Each value breaks one step of decoding: base64, cipher blocks, key, JSON syntax, object,
  // fields, address format. An address counts only as six upper-case hex pairs joined by colons. A
  // record is dropped whole, so a good address without an identifier is not kept either.
  const std::pair<const char*, std::string> cases[] = {
      {"not base64", "@@@@ not base64 @@@@"},
      {"base64 of no whole block", base64("short")},
      {"another key", sealRecord(R"({"macaddress":"0A:1B:2C:3D:4E:5F","identifier":"x"})", "another key")},
      {"not JSON", sealRecord(R"({"macaddress":"0A:1B:2C:3D:4E:5F",)")},
      {"not an object", sealRecord(R"(["0A:1B:2C:3D:4E:5F","x"])")},
      {"no identifier", sealRecord(R"({"macaddress":"0A:1B:2C:3D:4E:5F"})")},
      {"a number for the address", sealRecord(R"({"macaddress":5,"identifier":"x"})")},
      {"a lower-case address", sealRecord(R"({"macaddress":"0a:1b:2c:3d:4e:5f","identifier":"x"})")},
      {"a short address", sealRecord(R"({"macaddress":"0A:1B:2C:3D:4E","identifier":"x"})")},
      {"another separator", sealRecord(R"({"macaddress":"0A-1B-2C-3D-4E-5F","identifier":"x"})")},
      {"an empty value", ""},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    // Drops the address the previous case left in memory, so that updateInfo() has to look at the
    // new value.
    restart();
    keychain->set(recordService(), recordAccount(), value);
    // A record that does not decode is replaced silently; a key that is too long, tested further
    // down, does get logged.
    testing::internal::CaptureStderr();
    identity->updateInfo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string address = identity->macaddress();
    EXPECT_TRUE(isAddress(address)) << address;
    // Several of the broken records hold this well-formed address, so finding it here would mean
    // that part of a rejected record was used.
    EXPECT_NE(address, "0A:1B:2C:3D:4E:5F");
    const auto json = openRecord(*storedRecord());
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, R"({"macaddress":")" + address + R"(","identifier":")" +
                         device->advertisingIdentifier() + R"("})");

    // The replacement has to be readable itself: the next start must take its address from it, not
    // make up another.
    restart();
    identity->updateInfo();
    EXPECT_EQ(identity->macaddress(), address);
  }
}

TEST_F(DeviceIdentityTest, TheLoginFieldsOfTheDevice) {
  identity->updateInfo();
  const std::string address = identity->macaddress();
  EXPECT_EQ(identity->deviceToken(), md5Hex(address));
  identity->setDeviceToken("a1b2c3 push token");
  EXPECT_EQ(identity->deviceToken(), "a1b2c3 push token");
  identity->setDeviceToken("another token");
  EXPECT_EQ(identity->deviceToken(), "another token");
  // An empty token counts as none, so the answer falls back to the hash of the address.
  identity->setDeviceToken("");
  EXPECT_EQ(identity->deviceToken(), md5Hex(address));

  EXPECT_EQ(identity->uniqueDeviceIdentifier(), md5Hex(address + "org.vexgame.client"));
  EXPECT_EQ(identity->systemVersion(), "7.0");
  // The name ends before the first comma: "abc7,2" would give "abc7". Without a comma, find
  // returns npos and substr keeps the whole text.
  EXPECT_EQ(identity->machineName(), device->machine().substr(0, device->machine().find(',')));
  EXPECT_FALSE(identity->machineName().empty());
}

// Sets the record key for the life of the object.
class RecordKeySetting {
 public:
  explicit RecordKeySetting(std::string_view key) {
    settings().setString(DeviceIdentity::kRecordKeySetting, key);
  }
  // Removing the setting also undoes a value written later under the same name, as the test below
  // does, so later tests do not inherit it.
  ~RecordKeySetting() { settings().removeObjectForKey(DeviceIdentity::kRecordKeySetting); }
  static platform::UserDefaults& settings() { return platform::UserDefaults::standard(); }
};

TEST_F(DeviceIdentityTest, TheRecordKeyIsASettingAndAKeyTooLongKeepsNoRecord) {
  RecordKeySetting setting("another record key");
  identity->updateInfo();
  // The account name is the MD5 of the record key, so records under different keys lie side by
  // side and changing the key starts a new identity.
  const auto value = keychain->find(recordService(), md5Hex("another record key"));
  ASSERT_TRUE(value);
  EXPECT_EQ(openRecord(*value, "another record key"), R"({"macaddress":")" + identity->macaddress() +
                                                          R"(","identifier":")" +
                                                          device->advertisingIdentifier() + R"("})");
  EXPECT_FALSE(storedRecord());

  const std::string tooLong(33, 'k');
  RecordKeySetting::settings().setString(DeviceIdentity::kRecordKeySetting, tooLong);
  restart();
  testing::internal::CaptureStderr();
  identity->updateInfo();
  const std::string log = testing::internal::GetCapturedStderr();
  // The log names the setting at fault but must show neither the key nor the address.
  EXPECT_NE(log.find("DeviceRecordKey"), std::string::npos) << log;
  EXPECT_EQ(log.find(tooLong), std::string::npos) << log;
  EXPECT_EQ(log.find(identity->macaddress()), std::string::npos) << log;
  EXPECT_FALSE(keychain->find(recordService(), md5Hex(tooLong)));
  // The identity still holds for the process.
  EXPECT_TRUE(isAddress(identity->macaddress()));
  EXPECT_EQ(identity->macaddress(), identity->macaddress());
}

}  // namespace
}  // namespace datatest
