#pragma once
// The identity the device shows the game server with "loginSNS": a link-level
// address, an identifier and a push token. The first address and identifier
// ever used are kept in an enciphered keychain record, so the device keeps
// them across starts. No hardware address is ever read: the address is a
// random one, made once and then kept.

#include <string>
#include <string_view>

namespace platform {
class Device;
class Keychain;
}  // namespace platform

class DeviceIdentity {
 public:
  // The process-wide identity over platform::Device::current() and
  // platform::Keychain::shared().
  static DeviceIdentity& current();

  // `device` and `keychain` must outlive the identity.
  DeviceIdentity(platform::Device& device, platform::Keychain& keychain);
  DeviceIdentity(const DeviceIdentity&) = delete;
  DeviceIdentity& operator=(const DeviceIdentity&) = delete;

  // Loads the device record, or makes and stores a new one when there is none
  // or it does not decode.
  void updateInfo();

  // The push token; until one is set, uniqueGlobalDeviceIdentifier().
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
  // What "loginSNS" reports as "VER": the system version the client runs as.
  std::string systemVersion() const;

 private:
  platform::Device& device_;
  platform::Keychain& keychain_;
  std::string address_;     // empty until stored
  std::string identifier_;  // empty until stored
  std::string token_;       // empty until set
  bool hasToken_ = false;
};
