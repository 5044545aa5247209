#pragma once
// Facts that identify the device and the application to the game's servers:
// the system's version and hardware name, the bundle's identifier and
// versions, an advertising identifier, and the hardware address of a network
// interface. The screen (idiom, scale, size) is DeviceProfile's.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UserDefaults;

class Device {
 public:
  // The user defaults key under which the advertising identifier is kept.
  static constexpr std::string_view kAdvertisingIdentifierKey = "vx_advertising_identifier";
  // The bundle's file of facts about the application (a JSON object with the
  // texts "identifier", "shortVersion", "version" and "displayName").
  static constexpr std::string_view kBundleInfoFile = "bundle.json";

  // The process-wide device: the standard user defaults and the bundle of
  // FileLocations.
  static Device& current();

  // Reads the system's identification (uname(2)) and `bundleRoot`/bundle.json
  // now; a bundle file that is missing or malformed leaves the bundle's texts
  // empty and is reported with one line on stderr. `defaults` must outlive
  // the device.
  Device(UserDefaults& defaults, const std::filesystem::path& bundleRoot);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The kernel's release ("6.1.0-18-amd64") and the hardware name
  // ("x86_64") that uname(2) reports.
  const std::string& systemVersion() const { return systemVersion_; }
  const std::string& machine() const { return machine_; }

  // The bundle identifier ("org.vexgame.client"), the short version shown to
  // players and the build version; "" when the bundle does not say.
  const std::string& bundleIdentifier() const { return bundleIdentifier_; }
  const std::string& bundleShortVersion() const { return bundleShortVersion_; }
  const std::string& bundleVersion() const { return bundleVersion_; }
  // The application's name shown to players; "" when the bundle does not say.
  const std::string& bundleDisplayName() const { return bundleDisplayName_; }

  // A random UUID text (crypto::randomUuidString), made on first use and kept
  // in the user defaults, so that it stays the same across calls and starts.
  // A stored value that is not such a text is replaced by a new one.
  std::string advertisingIdentifier();

 private:
  void readBundleInfo(const std::filesystem::path& bundleRoot);

  UserDefaults& defaults_;
  std::mutex mutex_;
  std::string systemVersion_;
  std::string machine_;
  std::string bundleIdentifier_;
  std::string bundleShortVersion_;
  std::string bundleVersion_;
  std::string bundleDisplayName_;
};

}  // namespace platform
