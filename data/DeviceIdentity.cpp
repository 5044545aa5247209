/*
 * Supplies the device's address and the ids hashed from it, and keeps the address and identifier
 * in the keychain as JSON, encrypted with AES-256-CBC and written as base64. updateInfo() restores
 * that record through readRecord(), or makes a new one when this fails. It has to run before the
 * hashed ids are asked for: until address_ is filled, macaddress() draws a random address on each
 * call, and the ids follow it.
 */
#include "data/DeviceIdentity.h"

#include <cstdio>
#include <optional>

#include "engine/support/VxConfiguration.h"
#include "platform/app/Device.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/store/Keychain.h"

using platform::Bytes;
using platform::Dict;
using platform::Value;

namespace {

constexpr std::size_t kAesKeyBytes = 32;

// The record key from the settings, padded with zero bytes to 32; nothing when
// it is longer than that.
std::optional<Bytes> recordKeyBytes(std::string& keyText) {
  // Filled before the length test, because updateInfo() hashes this text into the account name
  // even when no key comes back. A text of 32 bytes gets no padding, one of 33 is refused.
  keyText = platform::UserDefaults::standard().stringForKey(DeviceIdentity::kRecordKeySetting);
  if (keyText.size() > kAesKeyBytes) return std::nullopt;
  Bytes key = platform::asBytes(keyText);
  key.resize(kAesKeyBytes, 0);
  return key;
}

bool isUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Six two-digit hexadecimal numbers in upper case joined by ":".
bool isAddressText(std::string_view text) {
  // Six pairs and five colons: 6 * 2 + 5 = 17.
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Colons stand at 2, 5, 8, 11 and 14. Lower-case digits fail too, which makes updateInfo()
    // replace the record.
    if (i % 3 == 2) {
      if (c != ':') return false;
    } else if (!isUpperHexDigit(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

DeviceIdentity& DeviceIdentity::current() {
  static DeviceIdentity identity(platform::Device::current(), platform::Keychain::shared());
  return identity;
}

DeviceIdentity::DeviceIdentity(platform::Device& device, platform::Keychain& keychain)
    : device_(device), keychain_(keychain) {}

void DeviceIdentity::updateInfo() {
  std::string keyText;
  const std::optional<Bytes> key = recordKeyBytes(keyText);
  const std::string service = device_.bundleIdentifier() + ".info";
  const std::string account = platform::crypto::md5Hex(keyText);
  // On success readRecord() has already set both members. The account name depends on the key
  // text, so another key setting looks for another record.
  if (key && readRecord(service, account, *key)) return;

  // Taken once into a local, since a second call could draw another address and the member and the
  // record would differ.
  const std::string address = macaddress();
  const std::string identifier = getDeviceIdentifier();
  address_ = address;
  identifier_ = identifier;
  // The values above still serve this run; only the keychain record is left out.
  if (!key) {
    std::fprintf(stderr,
                 "DeviceIdentity: the setting %s is longer than %zu bytes; the device record is not kept\n",
                 std::string(kRecordKeySetting).c_str(), kAesKeyBytes);
    return;
  }
  Dict record;
  record["macaddress"] = address;
  record["identifier"] = identifier;
  const std::string json = platform::toJson(record);
  const std::optional<Bytes> sealed = platform::crypto::aes256CbcEncrypt(platform::asView(json), *key);
  if (!sealed) return;  // cannot happen with a 32-byte key
  keychain_.set(service, account, platform::crypto::base64Encode(*sealed));
}

// Each step may fail, and the members are set only after the last check, so a damaged record
// changes nothing and the caller makes a new one.
bool DeviceIdentity::readRecord(std::string_view service, std::string_view account, platform::ByteView key) {
  const std::optional<std::string> stored = keychain_.find(service, account);
  if (!stored) return false;
  const std::optional<Bytes> sealed = platform::crypto::base64Decode(*stored);
  if (!sealed) return false;
  const std::optional<Bytes> json = platform::crypto::aes256CbcDecrypt(*sealed, key);
  if (!json) return false;
  const std::optional<Value> record = platform::parseJson(platform::asString(*json));
  if (!record || !record->is_object()) return false;
  const Value& address = platform::get(*record, "macaddress");
  const Value& identifier = platform::get(*record, "identifier");
  if (!address.is_string() || !identifier.is_string() || !isAddressText(address.get_string())) return false;
  address_ = address.get_string();
  identifier_ = identifier.get_string();
  return true;
}

void DeviceIdentity::setDeviceToken(std::string_view token) { token_ = token; }

// Until a token is set, the hash of the address stands in for it.
std::string DeviceIdentity::deviceToken() { return token_.empty() ? uniqueGlobalDeviceIdentifier() : token_; }

std::string DeviceIdentity::macaddress() {
  if (!address_.empty()) return address_;
  return platform::crypto::randomLinkAddress();
}

std::string DeviceIdentity::getDeviceIdentifier() { return device_.advertisingIdentifier(); }

std::string DeviceIdentity::uniqueDeviceIdentifier() {
  // The bundle identifier is hashed in, so two apps with the same address get different ids;
  // uniqueGlobalDeviceIdentifier() hashes the address alone.
  return platform::crypto::md5Hex(macaddress() + device_.bundleIdentifier());
}

std::string DeviceIdentity::uniqueGlobalDeviceIdentifier() { return platform::crypto::md5Hex(macaddress()); }

std::string DeviceIdentity::machineName() const {
  const std::string& machine = device_.machine();
  // Cuts at the first comma, so "X5,2" gives "X5"; without a comma find() returns npos and the
  // whole text stays.
  return machine.substr(0, machine.find(','));
}

std::string DeviceIdentity::systemVersion() const { return std::string(VxConfiguration::kSystemVersion); }
