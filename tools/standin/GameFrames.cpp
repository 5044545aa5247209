#include "tools/standin/GameFrames.h"

#include <openssl/evp.h>

#include <boost/json/parse.hpp>
#include <memory>
#include <stdexcept>

#include "tools/standin/StandinCodec.h"

namespace standin {
namespace {

// `bytes` followed by zero bytes up to a multiple of 16.
std::string zeroPadded(std::string_view bytes) {
  std::string plain(bytes);
  plain.resize((plain.size() + 15) / 16 * 16, '\0');
  return plain;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-ECB under `key` (16 bytes), no padding; `bytes` must be a multiple
// of 16.
std::optional<std::string> aesEcb(std::string_view bytes, bool encrypt, std::string_view key = kReplyKey) {
  if (bytes.size() % 16 != 0 || key.size() != 16) {
    return std::nullopt;
  }
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return std::nullopt;
  }
  std::string out(bytes.size() + 16, '\0');
  int written = 0;
  int last = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

std::string frame(std::uint16_t tag, std::string_view body) {
  auto length = static_cast<std::uint32_t>(body.size());
  std::string out;
  out.reserve(kHeaderSize + body.size());
  out.push_back(static_cast<char>(tag >> 8));
  out.push_back(static_cast<char>(tag & 0xff));
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((length >> shift) & 0xff));
  }
  out.append(body);
  return out;
}

std::uint16_t frameTag(std::string_view frame) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(frame[0]) << 8) |
                                    static_cast<unsigned char>(frame[1]));
}

std::uint32_t frameBodyLength(std::string_view frame) {
  std::uint32_t length = 0;
  for (std::size_t i = 2; i < kHeaderSize; ++i) {
    length = (length << 8) | static_cast<unsigned char>(frame[i]);
  }
  return length;
}

std::string encipherZeroPadded(std::string_view bytes) { return *aesEcb(zeroPadded(bytes), true); }

std::string encipherCompressed(std::string_view bytes, std::string_view key) {
  auto enciphered = aesEcb(zeroPadded(deflateZlib(bytes)), true, key);
  if (!enciphered) {
    throw std::invalid_argument("the key of AES-128 is 16 bytes long");
  }
  return *enciphered;
}

std::string encipherReplyBody(std::string_view json) { return encipherCompressed(json, kReplyKey); }

std::optional<std::string> decipherReplyBody(std::string_view body) {
  auto plain = aesEcb(body, false);
  if (!plain) {
    return std::nullopt;
  }
  return inflateStream(*plain, Wrapping::zlibOrGzip, kMaxInflatedText);
}

std::string encodeRequestBody(std::string_view json) { return deflateZlib(json); }

std::optional<Request> decodeRequestBody(std::uint16_t tag, std::string_view body, std::size_t cap) {
  auto json = inflateStream(body, Wrapping::zlib, cap);
  if (!json) {
    return std::nullopt;
  }
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(*json, ec);
  if (ec || !value.is_object()) {
    return std::nullopt;
  }
  const auto& object = value.get_object();
  const auto* action = object.if_contains("f");
  const auto* data = object.if_contains("d");
  if (!action || !action->is_string() || (data && !data->is_object())) {
    return std::nullopt;
  }
  Request request{tag, std::string(action->get_string()), {}};
  if (data) {
    request.data = data->get_object();
  }
  return request;
}

std::optional<std::string> FrameCutter::next() {
  if (failed_ || buffer_.size() < kHeaderSize) {
    return std::nullopt;
  }
  std::uint32_t length = frameBodyLength(buffer_);
  if (length > kMaxRequestBody) {
    failed_ = true;
    return std::nullopt;
  }
  if (buffer_.size() < kHeaderSize + length) {
    return std::nullopt;
  }
  std::string whole = buffer_.substr(0, kHeaderSize + length);
  buffer_.erase(0, kHeaderSize + length);
  return whole;
}

}  // namespace standin
