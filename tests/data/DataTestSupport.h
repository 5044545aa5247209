#pragma once
// Helpers of the device-identity and account-store tests: a device, keychain
// and identity over temporary files, and digests, base64 and AES-256-CBC made
// with OpenSSL directly (never with the client's code).

#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "data/DeviceIdentity.h"
#include "platform/app/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Keychain.h"
#include "tests/net/GameLinkTestSupport.h"  // the temporary home of the executable
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace datatest {

inline constexpr std::string_view kBundleIdentifier = "org.vexgame.client";
inline constexpr std::string_view kRecordKey = "kq7rwe3nzfx8muy4";

// Lowercase hex MD5 of `text`.
inline std::string md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0f];
  }
  return hex;
}

inline std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

inline std::optional<std::string> unbase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3 + 1, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(length);
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
  out.resize(size);
  return out;
}

// AES-256-CBC with a zero IV and PKCS#7 padding; the key padded with zero
// bytes to 32. Nothing when OpenSSL refuses (a padding that does not check).
inline std::optional<std::string> aes256Cbc(std::string_view data, std::string_view keyText, bool encrypt) {
  unsigned char key[32] = {};
  std::copy(keyText.begin(), keyText.end(), key);
  const unsigned char iv[16] = {};
  std::string out(data.size() + 32, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int length = 0;
  int last = 0;
  const bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
                  EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                                   reinterpret_cast<const unsigned char*>(data.data()),
                                   static_cast<int>(data.size())) == 1 &&
                  EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + length, &last) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  out.resize(static_cast<std::size_t>(length + last));
  return out;
}

// The device record's keychain value for the JSON text `json`.
inline std::string sealRecord(std::string_view json, std::string_view key = kRecordKey) {
  return base64(*aes256Cbc(json, key, true));
}

// The JSON text of a device record's keychain value, or nothing.
inline std::optional<std::string> openRecord(std::string_view value, std::string_view key = kRecordKey) {
  const auto sealed = unbase64(value);
  if (!sealed) return std::nullopt;
  return aes256Cbc(*sealed, key, false);
}

// Six two-digit upper-case hexadecimal numbers joined by ":".
inline bool isAddress(std::string_view text) {
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = i % 3 == 2 ? c == ':' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    if (!ok) return false;
  }
  return true;
}

// User defaults, a keychain and a device over files of a temporary folder,
// and identities over them. restart() reads the files again, as a new start
// of the client would.
class DeviceFixture : public ::testing::Test {
 protected:
  DeviceFixture() { restart(); }

  void restart() {
    identity.reset();
    device.reset();
    keychain.reset();
    defaults.reset();
    defaults = std::make_unique<platform::UserDefaults>(dir / "defaults.json");
    keychain = std::make_unique<platform::Keychain>(dir / "keychain.json");
    device = std::make_unique<platform::Device>(*defaults, vxtest::resourcesDir());
    identity = std::make_unique<DeviceIdentity>(*device, *keychain);
  }

  // The device record's service and account.
  static std::string recordService() { return std::string(kBundleIdentifier) + ".info"; }
  static std::string recordAccount() { return md5Hex(kRecordKey); }
  std::optional<std::string> storedRecord() { return keychain->find(recordService(), recordAccount()); }

  vxtest::TempDir dir;
  std::unique_ptr<platform::UserDefaults> defaults;
  std::unique_ptr<platform::Keychain> keychain;
  std::unique_ptr<platform::Device> device;
  std::unique_ptr<DeviceIdentity> identity;
};

}  // namespace datatest
