#pragma once
// The identity the device shows the game server with "loginSNS": a link-level
// address, an identifier and a push token. The first address and identifier
// ever used are kept in an enciphered keychain record, so the device keeps
// them across starts. No hardware address is ever read: the address is a
// random one, made once and then kept.
//
// The record: service "<bundle identifier>.info", account the lowercase hex
// MD5 of the record key (the setting "DeviceRecordKey"), value the base64 text
// of the compact JSON {"macaddress": ..., "identifier": ...} enciphered with
// AES-256-CBC (zero IV, PKCS#7 padding, the key's bytes padded with zeros to
// 32). A record that does not decode to such an object with an address of the
// form "0A:1B:2C:3D:4E:5F" is replaced by a new one. Nothing here logs the
// address, the identifiers, the token or the key.
//
// Main thread only, as the server link that reads it.

#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

namespace platform {
class Device;
class Keychain;
}  // namespace platform

class DeviceIdentity {
 public:
  // The user defaults key of the record key: a text of at most 32 bytes.
  static constexpr std::string_view kRecordKeySetting = "DeviceRecordKey";

  // The process-wide identity over platform::Device::current() and
  // platform::Keychain::shared().
  static DeviceIdentity& current();

  // `device` and `keychain` must outlive the identity.
  DeviceIdentity(platform::Device& device, platform::Keychain& keychain);
  DeviceIdentity(const DeviceIdentity&) = delete;
  DeviceIdentity& operator=(const DeviceIdentity&) = delete;

  // Loads the device record, or makes and stores a new one when there is none
  // or it does not decode. With a record key longer than 32 bytes the record
  // is neither read nor written (one line on stderr): the identity then lasts
  // for the process only.
  void updateInfo();

  // The push token; until a non-empty one is set, uniqueGlobalDeviceIdentifier().
  void setDeviceToken(std::string_view token);
  std::string deviceToken();

  // The stored address ("0A:1B:2C:3D:4E:5F"); before updateInfo() has stored
  // one, a new random address on every call.
  std::string macaddress();
  // The advertising identifier as UUID text.
  std::string getDeviceIdentifier();
  // Lowercase hex MD5 of the address followed by the bundle identifier.
  std::string uniqueDeviceIdentifier();
  // Lowercase hex MD5 of the address.
  std::string uniqueGlobalDeviceIdentifier();

  // What "loginSNS" reports as "DEV": the hardware name up to its first ",".
  std::string machineName() const;
  // What "loginSNS" reports as "VER": the system version the client runs as
  // (VxConfiguration::kSystemVersion), not the kernel's release.
  std::string systemVersion() const;

 private:
  // True when the record held a sound address and identifier, now stored.
  bool readRecord(std::string_view service, std::string_view account, platform::ByteView key);

  platform::Device& device_;
  platform::Keychain& keychain_;
  std::string address_;     // empty until stored
  std::string identifier_;  // empty until stored
  std::string token_;       // empty until set
};
