/*
 * Text helpers built around decodeUtf8, which reads one character at a byte offset and tells how
 * many bytes it took. isValidUtf8, utf16Length and utf16Substring walk a string by adding that
 * size to their index; a malformed byte has size 1, so the walk cannot get stuck. Trimming,
 * splitting, replacing and ASCII case folding compare raw bytes and need no decoding. Nothing is
 * kept between calls, and returned strings are copies, so they do not depend on the lifetime of
 * the views passed in.
 */
#include "platform/foundation/Strings.h"

#include <cstdint>

namespace platform {

namespace {

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// A malformed byte decodes to U+FFFD and so counts as one unit.
std::size_t utf16Units(const Utf8Character& c) { return c.codePoint > 0xFFFF ? 2 : 1; }

// Unlike std::isspace, this ignores the locale and may be given a negative char, which a byte of a
// multi-byte character can be.
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// Bytes from 0x80 up pass through, so multi-byte characters survive the folding.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

Utf8Character decodeUtf8(std::string_view text, std::size_t offset) noexcept {
  constexpr Utf8Character kInvalid{0xFFFD, 1, false};
  // Reading past the end gives 0, which is no continuation byte, so a sequence cut short fails the
  // same range checks as a malformed one.
  const auto byte = [&](std::size_t k) -> unsigned char {
    return offset + k < text.size() ? static_cast<unsigned char>(text[offset + k]) : 0;
  };
  const auto bits = [&](std::size_t k) { return static_cast<char32_t>(byte(k) & 0x3F); };
  const auto continuation = [&](std::size_t k) { return inRange(byte(k), 0x80, 0xBF); };
  if (offset >= text.size()) return kInvalid;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  // The ranges allowed for the second byte rule out overlong forms,
  // surrogates and values past U+10FFFF.
  if (inRange(lead, 0xC2, 0xDF)) {
    if (!continuation(1)) return kInvalid;
    return {static_cast<char32_t>(lead & 0x1F) << 6 | bits(1), 2, true};
  }
  if (inRange(lead, 0xE0, 0xEF)) {
    // E0 followed by less than A0 would encode a value under U+0800, and ED followed by more than
    // 9F would begin the surrogates at U+D800.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    if (!inRange(byte(1), low, high) || !continuation(2)) return kInvalid;
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
    return {static_cast<char32_t>(lead & 0x0F) << 12 | bits(1) << 6 | bits(2), 3, true};
  }
  if (inRange(lead, 0xF0, 0xF4)) {
    // F0 90 80 80 is U+10000, the first value that needs four bytes; F4 8F BF BF is U+10FFFF, the
    // last one allowed.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    if (!inRange(byte(1), low, high) || !continuation(2) || !continuation(3)) return kInvalid;
    return {static_cast<char32_t>(lead & 0x07) << 18 | bits(1) << 12 | bits(2) << 6 | bits(3), 4, true};
  }
  return kInvalid;
}

bool isValidUtf8(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Character c = decodeUtf8(text, i);
    if (!c.valid) return false;
    i += c.size;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  // The replacement then takes the three-byte branch and comes out as EF BF BD.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = decodeUtf8(utf8, i);
    units += utf16Units(c);
    i += c.size;
  }
  return units;
}

std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
  // The end saturates so that a length of npos means "to the end".
  const std::size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;
  std::size_t firstByte = utf8.size();
  std::size_t lastByte = utf8.size();
  std::size_t unit = 0;
  bool started = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = decodeUtf8(utf8, i);
    // This test comes before the start test, so a length of 0 ends the loop with nothing started.
    // For "a", an emoji of two units and "b", start 0 and length 2 stop at the emoji, since 1 + 2
    // > 2, and answer "a".
    if (unit + utf16Units(c) > end) {
      lastByte = i;
      break;
    }
    // In the same text, start 2 falls inside the emoji, so the first character taken is "b" at
    // unit 3.
    if (!started && unit >= start) {
      firstByte = i;
      started = true;
    }
    unit += utf16Units(c);
    i += c.size;
  }
  if (!started || firstByte >= lastByte) return {};
  return std::string(utf8.substr(firstByte, lastByte - firstByte));
}

std::string trim(std::string_view text) {
  // The two kinds of space may alternate, so each pass removes one and looks again until neither
  // matches.
  for (;;) {
    if (!text.empty() && isAsciiSpace(text.front())) {
      text.remove_prefix(1);
    } else if (text.starts_with(kIdeographicSpace)) {
      text.remove_prefix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (!text.empty() && isAsciiSpace(text.back())) {
      text.remove_suffix(1);
    } else if (text.ends_with(kIdeographicSpace)) {
      text.remove_suffix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  return std::string(text);
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  // An empty separator would be found at the same position again and again, and the loop below
  // would never end.
  if (separator.empty()) return {std::string(text)};
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t found = text.find(separator, from);
    if (found == std::string_view::npos) break;
    parts.emplace_back(text.substr(from, found - from));
    from = found + separator.size();
  }
  // After a trailing separator `from` equals text.size(), which substr accepts, giving the final
  // empty piece.
  parts.emplace_back(text.substr(from));
  return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

bool hasPrefix(std::string_view text, std::string_view prefix) noexcept { return text.starts_with(prefix); }

bool hasSuffix(std::string_view text, std::string_view suffix) noexcept { return text.ends_with(suffix); }

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) noexcept {
  // Folding never changes the length, so unequal sizes settle the answer.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  for (;;) {
    const std::size_t found = text.find(from, position);
    if (found == std::string_view::npos) break;
    out.append(text.substr(position, found - position));
    out.append(to);
    // The search resumes after the match in the source, so text put in by `to` is not scanned
    // again: "aaa" with "aa" replaced by "b" becomes "ba".
    position = found + from.size();
  }
  out.append(text.substr(position));
  return out;
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Taking the bytes as unsigned keeps c >> 4 within 0 to 15 for the table; 0xE3 becomes "%E3".
  for (unsigned char c : text) {
    const bool unreserved = inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') || inRange(c, '0', '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace platform
