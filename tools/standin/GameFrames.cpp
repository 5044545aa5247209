/*
 * Builds and cuts the length-prefixed frames of the link and converts JSON text to and from the
 * bodies inside them. Outgoing reply text is deflated, zero-padded to whole AES blocks and then
 * enciphered, while request text is only deflated. On the way in, FrameCutter collects stream
 * bytes until a whole frame is there; frameTag reads its tag, and decodeRequestBody turns the body
 * behind the header into a Request. Text that breaks the UTF-8 rules still becomes a marked
 * Request, so its tag is not lost.
 */
#include "tools/standin/GameFrames.h"

#include <boost/json/parse.hpp>
#include <stdexcept>
#include <vector>

#include "tools/standin/StandinCodec.h"

namespace standin {
namespace {

// Whether `text` is UTF-8 as the standard has it: no overlong form, no
// surrogate, nothing beyond U+10FFFF, no sequence cut short.
bool utf8TextIsWellFormed(std::string_view text) {
  const auto at = [&text](std::size_t i) {
    // Reading past the end gives 0, which lies in no continuation range, so a sequence cut short
    // fails its range test without touching memory outside `text`.
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const auto within = [](unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned lead = at(i);
    std::size_t size = 1;
    bool good = true;
    // An ASCII byte stands alone, so `size` and `good` keep their starting values.
    if (lead < 0x80) {
    } else if (within(lead, 0xC2, 0xDF)) {
      // Leads 0xC0 and 0xC1 fall through to the last branch, since they could only begin overlong
      // forms of ASCII.
      size = 2;
      good = within(at(i + 1), 0x80, 0xBF);
    } else if (within(lead, 0xE0, 0xEF)) {
      size = 3;
      // Two leads narrow the second byte. After 0xE0 a value below 0xA0 would be overlong (E0 9F
      // BF would spell U+07FF), and after 0xED a value above 0x9F would be a surrogate (ED A0 80
      // would spell U+D800).
      const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned high = lead == 0xED ? 0x9F : 0xBF;
      good = within(at(i + 1), low, high) && within(at(i + 2), 0x80, 0xBF);
    } else if (within(lead, 0xF0, 0xF4)) {
      size = 4;
      // After 0xF0 a second byte below 0x90 would spell something under U+10000, and after 0xF4
      // one above 0x8F would go beyond U+10FFFF.
      const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
      good = within(at(i + 1), low, high) && within(at(i + 2), 0x80, 0xBF) && within(at(i + 3), 0x80, 0xBF);
    } else {
      good = false;
    }
    if (!good || i + size > text.size()) return false;
    i += size;
  }
  return true;
}

// The value of the four hex digits at `at`, or nothing.
std::optional<unsigned> hexUnit(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return unit;
}

// The places of the escapes of `json` (a backslash, "u" and four hex digits)
// that name half a surrogate pair without its other half.
std::vector<std::size_t> loneSurrogateEscapes(std::string_view json) {
  std::vector<std::size_t> lone;
  for (std::size_t i = 0; i + 1 < json.size();) {
    if (json[i] != '\\') {
      ++i;
      continue;
    }
    if (json[i + 1] != 'u') {
      i += 2;  // an escaped character, a backslash among them
      continue;
    }
    const std::optional<unsigned> unit = hexUnit(json, i + 2);
    if (unit && *unit >= 0xD800 && *unit <= 0xDBFF) {
      const std::optional<unsigned> next = i + 7 < json.size() && json[i + 6] == '\\' && json[i + 7] == 'u'
                                               ? hexUnit(json, i + 8)
                                               : std::nullopt;
      if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
        i += 12;
        continue;
      }
      lone.push_back(i);
    } else if (unit && *unit >= 0xDC00 && *unit <= 0xDFFF) {
      lone.push_back(i);
    }
    i += 6;
  }
  return lone;
}

bool escapesLoneSurrogate(std::string_view json) { return !loneSurrogateEscapes(json).empty(); }

// A request whose text is no well-formed UTF-8 (or escapes half a surrogate
// pair): refused on its tag, under its "f" when that much can be read.
Request requestOfBadText(std::uint16_t tag, std::string json) {
  // The replacement is as long as the escape, 6 bytes, so the places found earlier stay right
  // while the text changes.
  for (std::size_t at : loneSurrogateEscapes(json)) json.replace(at, 6, "\\ufffd");
  boost::json::parse_options lenient;
  lenient.allow_invalid_utf8 = true;
  boost::system::error_code ec;
  const boost::json::value value = boost::json::parse(json, ec, {}, lenient);
  Request request{tag, {}, {}};
  request.textNotUtf8 = true;
  const boost::json::value* action = !ec && value.is_object() ? value.get_object().if_contains("f") : nullptr;
  // The lenient parse lets malformed bytes through, so the action's own text is checked again
  // before it is kept.
  if (action && action->is_string() && utf8TextIsWellFormed(action->get_string())) {
    request.action = std::string(action->get_string());
  }
  return request;
}

// `bytes` followed by zero bytes up to a multiple of 16.
std::string zeroPadded(std::string_view bytes) {
  std::string plain(bytes);
  // Rounds up to whole blocks: 0 stays 0, 1 becomes 16, 16 stays 16 and 17 becomes 32.
  plain.resize((plain.size() + 15) / 16 * 16, '\0');
  return plain;
}

// AES-128-ECB under `key` (16 bytes), no padding; `bytes` must be a multiple
// of 16.
std::optional<std::string> aesEcb(std::string_view bytes, bool encrypt, std::string_view key = kReplyKey) {
  return aes128Ecb(bytes, key, encrypt);
}

}  // namespace

// High bytes go first: kPushTag with a body of 5 bytes gives the header FF BC 00 00 00 05.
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
  // Each byte moves the earlier ones up by 8 bits, so 00 00 01 02 reads as 258.
  for (std::size_t i = 2; i < kHeaderSize; ++i) {
    length = (length << 8) | static_cast<unsigned char>(frame[i]);
  }
  return length;
}

// The result is dereferenced unchecked, which relies on the padding giving whole blocks and on
// kReplyKey being 16 bytes long.
std::string encipherZeroPadded(std::string_view bytes) { return *aesEcb(zeroPadded(bytes), true); }

std::string encipherCompressed(std::string_view bytes, std::string_view key) {
  // Compression has to come first, because enciphered bytes hardly shrink. A zlib stream marks its
  // own end, so the padding needs no length stored beside it.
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
  // The scans run only after the strict parse failed. Text that is both malformed UTF-8 and broken
  // JSON still yields a Request, with an empty action.
  if (ec && (!utf8TextIsWellFormed(*json) || escapesLoneSurrogate(*json))) {
    return requestOfBadText(tag, *json);
  }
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
  // A "d" of null counts as present but no object and sets the mark; a "d" left out does not.
  if (data && data->is_object()) {
    request.data = data->get_object();
  } else if (data) {
    request.dataNotObject = true;
  }
  return request;
}

// One append may complete several frames, so call this until it returns nothing. A partial frame
// stays in the buffer for later bytes.
std::optional<std::string> FrameCutter::next() {
  if (failed_ || buffer_.size() < kHeaderSize) {
    return std::nullopt;
  }
  std::uint32_t length = frameBodyLength(buffer_);
  // Checked on the header alone, before waiting for the body, so an oversized body is not
  // collected first. The failure is lasting: later calls return nothing.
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
