#include "platform/crypto/Aes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include <openssl/err.h>
#include <openssl/evp.h>

namespace platform::crypto {
namespace {

constexpr std::size_t kBlock = 16;

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// The cipher `name` fetched once from the default providers and kept for the
// process. Given one of its built-in descriptions instead (`builtIn`, the
// fallback), OpenSSL looks the implementation up again on every
// initialisation, which costs more than deciphering a short reply.
const EVP_CIPHER* fetchOnce(const char* name, const EVP_CIPHER* builtIn) {
  EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, name, nullptr);
  if (!fetched) ERR_clear_error();
  return fetched ? fetched : builtIn;
}

const EVP_CIPHER* aes128Ecb() {
  static const EVP_CIPHER* const cipher = fetchOnce("AES-128-ECB", EVP_aes_128_ecb());
  return cipher;
}

const EVP_CIPHER* aes256Cbc() {
  static const EVP_CIPHER* const cipher = fetchOnce("AES-256-CBC", EVP_aes_256_cbc());
  return cipher;
}

// Runs one whole cipher operation. `encrypt` picks the direction; `padding`
// turns PKCS#7 on. OpenSSL's update call takes an int length, so long input
// goes through in slices.
std::optional<Bytes> run(const EVP_CIPHER* cipher, ByteView data, ByteView key, bool encrypt, bool padding) {
  static const std::array<unsigned char, kBlock> zeroIv{};
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), zeroIv.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }

  Bytes out(data.size() + kBlock);
  std::size_t written = 0;
  constexpr std::size_t kSlice = std::size_t{1} << 30;  // a multiple of the block, below INT_MAX
  static_assert(kSlice % kBlock == 0 && kSlice < INT_MAX);
  for (std::size_t pos = 0; pos < data.size(); pos += kSlice) {
    const std::size_t len = std::min(kSlice, data.size() - pos);
    int n = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data() + written, &n, data.data() + pos, static_cast<int>(len)) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    written += static_cast<std::size_t>(n);
  }
  int n = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &n) != 1) {  // bad padding on decrypt
    ERR_clear_error();
    return std::nullopt;
  }
  written += static_cast<std::size_t>(n);
  out.resize(written);
  return out;
}

}  // namespace

std::optional<Bytes> aes128EcbEncrypt(ByteView data, ByteView key) {
  if (key.size() != 16 || data.size() % kBlock != 0) return std::nullopt;
  return run(aes128Ecb(), data, key, true, false);
}

std::optional<Bytes> aes128EcbDecrypt(ByteView data, ByteView key) {
  if (key.size() != 16 || data.size() % kBlock != 0) return std::nullopt;
  return run(aes128Ecb(), data, key, false, false);
}

std::optional<Bytes> aes256CbcEncrypt(ByteView data, ByteView key) {
  if (key.size() != 32) return std::nullopt;
  return run(aes256Cbc(), data, key, true, true);
}

std::optional<Bytes> aes256CbcDecrypt(ByteView data, ByteView key) {
  if (key.size() != 32 || data.empty() || data.size() % kBlock != 0) return std::nullopt;
  return run(aes256Cbc(), data, key, false, true);
}

}  // namespace platform::crypto
