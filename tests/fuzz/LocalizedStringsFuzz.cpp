// ".strings" files from outside: parsing never fails unsafely, a refusal
// says why, every text of an accepted table is UTF-8, and a UTF-8 file reads
// the same when it comes as UTF-16.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/Strings.h"

namespace {

// `text` (well-formed UTF-8) as UTF-16 little endian with a byte-order mark.
std::string toUtf16(std::string_view text) {
  std::string out = "\xFF\xFE";
  const auto put = [&out](char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  };
  for (std::size_t i = 0; i < text.size();) {
    const platform::Utf8Character c = platform::decodeUtf8(text, i);
    if (c.codePoint > 0xFFFF) {
      put(0xD800 + ((c.codePoint - 0x10000) >> 10));
      put(0xDC00 + ((c.codePoint - 0x10000) & 0x3FF));
    } else {
      put(c.codePoint);
    }
    i += c.size;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const auto table = platform::LocalizedStrings::parse(bytes, &problem);
  if (!table) {
    if (problem.empty()) std::abort();
    return 0;
  }
  for (const auto& [key, text] : *table) {
    if (!platform::isValidUtf8(key) || !platform::isValidUtf8(text)) std::abort();
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const auto fromUtf16 = platform::LocalizedStrings::parse(toUtf16(bytes));
  if (!fromUtf16 || *fromUtf16 != *table) std::abort();
  return 0;
}
