#pragma once
// The frames of the game server's TCP link, as the stand-in writes and reads
// them. A frame is a 6-byte header (16-bit tag, 32-bit body length, both
// big-endian) and its body. A request body is a zlib stream (never gzip) of the JSON
// {"f": action, "d": {...}}; a reply or push body is a zlib stream of
// {"s", "m", "f", "d"} padded with zero bytes to a multiple of 16, then
// enciphered with AES-128-ECB (no padding of its own) under kReplyKey.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

namespace standin {

inline constexpr std::uint16_t kPushTag = 65468;
inline constexpr std::size_t kHeaderSize = 6;
// The whole keep-alive chunk, sent between frames.
inline constexpr std::string_view kKeepAlive{"\x00\x00\x00\x04", 4};
inline constexpr std::string_view kReplyKey = "a1b2c3d4e5f60718";
// The longest request body the stand-in reads; a longer one ends the connection.
inline constexpr std::uint32_t kMaxRequestBody = 16u << 20;
// The most JSON text a request or reply body inflates to, the client's cap
// on its replies; a body that inflates to more is refused.
inline constexpr std::size_t kMaxInflatedText = 64u << 20;

// One decoded request.
struct Request {
  std::uint16_t tag = 0;
  std::string action;            // "f"
  boost::json::object data;      // "d", empty when left out
  std::uint64_t connection = 0;  // which client sent it: GameEndpoint numbers them from 1
  bool dataNotObject = false;    // "d" was there but no object; `data` is then empty
  bool textNotUtf8 = false;      // the text was no well-formed UTF-8; `data` is then empty
};

// Header and body as one frame.
std::string frame(std::uint16_t tag, std::string_view body);

// `bytes` zero-padded to a multiple of 16 and enciphered with AES-128-ECB
// under kReplyKey: the form of reply bodies and of the web server's lists.
std::string encipherZeroPadded(std::string_view bytes);
// `bytes` compressed at zlib's default level, zero-padded to a multiple of 16
// and enciphered with AES-128-ECB (no padding of its own) under `key`, which
// must be 16 bytes long: the form of reply bodies and of the static tables.
std::string encipherCompressed(std::string_view bytes, std::string_view key);
// The body of a reply or push carrying `json`: encipherCompressed under
// kReplyKey.
std::string encipherReplyBody(std::string_view json);
// The JSON text inside a reply or push body (zlib or gzip), or nothing when
// the body does not decipher or inflate (within kMaxInflatedText).
std::optional<std::string> decipherReplyBody(std::string_view body);

// A request body as the client writes it (zlib, not enciphered).
std::string encodeRequestBody(std::string_view json);
// The request in a body, or nothing when it is not one zlib stream (gzip is
// refused), inflates to more than `cap` bytes, is not a JSON object, or has
// no text "f". A "d" that is not an object is marked (dataNotObject), and so
// is a text that is no well-formed UTF-8 or escapes half a surrogate pair
// (textNotUtf8, with the "f" when it can be read, else none), so that the
// request can be refused on its tag.
std::optional<Request> decodeRequestBody(std::uint16_t tag, std::string_view body,
                                         std::size_t cap = kMaxInflatedText);

// Cuts a byte stream into frames, whatever its chunking.
class FrameCutter {
 public:
  void append(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole frame (header included), or nothing yet.
  std::optional<std::string> next();
  // A header announced a body longer than kMaxRequestBody.
  bool failed() const { return failed_; }

 private:
  std::string buffer_;
  bool failed_ = false;
};

// The tag and body length in a frame's header (at least kHeaderSize bytes).
std::uint16_t frameTag(std::string_view frame);
std::uint32_t frameBodyLength(std::string_view frame);

}  // namespace standin
