#include "platform/crypto/Md5.h"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace platform::crypto {

Md5Digest md5(ByteView data) {
  Md5Digest digest{};
  unsigned int size = 0;
  // MD5 is always present in OpenSSL's default provider; should a restricted
  // configuration refuse it, the digest stays all zeros rather than garbage.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    ERR_clear_error();
    digest.fill(0);
  }
  return digest;
}

std::string md5Hex(ByteView data) {
  return toHex(md5(data));
}

std::string md5Hex(std::string_view text) {
  return md5Hex(asView(text));
}

}  // namespace platform::crypto
