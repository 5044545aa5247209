#include "tools/standin/GameFrames.h"

#include <boost/json/parse.hpp>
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

// AES-128-ECB under `key` (16 bytes), no padding; `bytes` must be a multiple
// of 16.
std::optional<std::string> aesEcb(std::string_view bytes, bool encrypt, std::string_view key = kReplyKey) {
  return aes128Ecb(bytes, key, encrypt);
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
  if (!action || !action->is_string()) {
    return std::nullopt;
  }
  Request request{tag, std::string(action->get_string()), {}};
  if (data && data->is_object()) {
    request.data = data->get_object();
  } else if (data) {
    request.dataNotObject = true;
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
