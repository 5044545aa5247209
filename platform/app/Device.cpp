/*
 * Gathers the facts about the system and the application bundle once, in the constructor, and
 * keeps them as strings that do not change afterwards. A failed uname call or an unusable bundle
 * file leaves the affected texts empty and does not stop construction. The advertising identifier
 * works differently: it lives in the user defaults, not in the object, and is read and checked
 * again on every call.
 */
#include "platform/app/Device.h"

#include <sys/utsname.h>

#include <cstdio>
#include <system_error>

#include "platform/crypto/SecureRandom.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The bundle's facts are a few short texts; anything larger is not ours.
constexpr std::size_t kMaxBundleInfoBytes = 64u << 10;

// What crypto::randomUuidString makes: uppercase hexadecimal digits grouped
// 8-4-4-4-12.
bool isUuidText(std::string_view text) {
  // 32 digits and 4 dashes make 36 characters; counting the dashes, the groups end at 8, 8 + 1 + 4
  // = 13, 18 and 23.
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Device& Device::current() {
  static Device device(UserDefaults::standard(), FileLocations::shared().bundleRoot());
  return device;
}

Device::Device(UserDefaults& defaults, const fs::path& bundleRoot) : defaults_(defaults) {
  utsname names{};
  if (::uname(&names) == 0) {
    systemVersion_ = names.release;
    machine_ = names.machine;
  }
  readBundleInfo(bundleRoot);
}

void Device::readBundleInfo(const fs::path& bundleRoot) {
  const fs::path file = bundleRoot / kBundleInfoFile;
  std::string problem;
  std::error_code error;
  const auto text = readFileLimited(file, kMaxBundleInfoBytes, &error);
  if (!text) {
    problem = error.message();
  } else {
    boost::system::error_code ec;
    const Value parsed = boost::json::parse(*text, ec);
    if (ec) {
      problem = ec.message();
    } else if (!parsed.is_object()) {
      problem = "not a JSON object";
    } else {
      const auto& info = parsed.get_object();
      const auto field = [&info](std::string_view key) {
        const auto* value = info.if_contains(key);
        // A key that is missing or holds something other than a string gives "" for that text
        // alone; the other texts are still taken.
        return value != nullptr && value->is_string() ? std::string(value->get_string()) : std::string();
      };
      bundleIdentifier_ = field("identifier");
      bundleShortVersion_ = field("shortVersion");
      bundleVersion_ = field("version");
      bundleDisplayName_ = field("displayName");
      // Success leaves here, so each failure above falls through to the single report at the end.
      return;
    }
  }
  std::fprintf(stderr, "Device: %s ignored: %s\n", file.c_str(), problem.c_str());
}

std::string Device::advertisingIdentifier() {
  // Held from the read to the write, so that two threads making the first call on this device
  // cannot each store a different identifier.
  std::lock_guard lock(mutex_);
  const Value stored = defaults_.objectForKey(kAdvertisingIdentifierKey);
  if (stored.is_string() && isUuidText(stored.get_string())) return std::string(stored.get_string());
  std::string identifier = crypto::randomUuidString();
  defaults_.setString(kAdvertisingIdentifierKey, identifier);
  return identifier;
}

}  // namespace platform
