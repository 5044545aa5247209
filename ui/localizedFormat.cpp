/*
 * Expands printf-style text by walking it once: plain bytes are copied, and each conversion is
 * parsed into position, flags, width and precision, then matched against the type its argument
 * holds. localizedFormat only fetches the text through localizedText and hands it to formatText. A
 * mismatch yields the placeholder and the walk goes on, so the rest of the text still appears.
 * snprintf sees only specs rebuilt here, after the argument's type has been checked.
 */
#include "ui/localizedFormat.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/foundation/LocalizedStrings.h"

namespace gameui {

namespace {

enum class Kind { Text, Integer, Number, Unknown };

Kind kindOf(char conversion) {
  switch (conversion) {
    case '@':
    case 's':
      return Kind::Text;
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return Kind::Integer;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      return Kind::Number;
    default:
      return Kind::Unknown;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at `i`, capped so that no width or position can
// overflow; nothing when no digit stands there.
int readNumber(std::string_view text, std::size_t& i) {
  int value = 0;
  while (i < text.size() && isDigit(text[i])) {
    // The cap holds at every step, so the sum never exceeds 100009; further digits are still
    // consumed, which keeps them out of the output.
    value = std::min(value * 10 + (text[i] - '0'), 10000);
    ++i;
  }
  return value;
}

std::string pad(std::string text, int width, bool left) {
  // Widths count characters of the text as the strings file writes it:
  // UTF-8 continuation bytes do not count.
  int length = 0;
  // Adds 1 for each byte that starts a character: "é" is two bytes but counts 1, so width 3 adds
  // two blanks.
  for (unsigned char c : text) length += (c & 0xC0) != 0x80;
  if (length >= width) return text;
  std::string fill(static_cast<std::size_t>(width - length), ' ');
  return left ? text + fill : fill + text;
}

// Measures first, then writes: the first call only returns the length, and the extra byte holds
// the terminating null, which the final resize drops. `value` must match the conversion in `spec`,
// since snprintf cannot check it.
template <class T>
std::string printfOne(const std::string& spec, T value) {
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n < 0) return std::string(kFormatPlaceholder);
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), spec.c_str(), value);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string asText(const FormatArg& arg) {
  if (const auto* text = std::get_if<std::string>(&arg)) return *text;
  if (const auto* integer = std::get_if<long long>(&arg)) return std::to_string(*integer);
  // "%g" keeps six significant digits: 0.5 shows as "0.5", 1234567.0 as "1.23457e+06".
  return printfOne<double>("%g", std::get<double>(arg));
}

}  // namespace

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
  const std::vector<FormatArg> list(args);
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t next = 0;  // the next plain argument
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Optional position "n$".
    std::size_t position = 0;
    {
      // Looks ahead on a copy of `i`: without a "$" the digits are read again as flags and width,
      // so "%02d" keeps its 0 flag.
      std::size_t j = i;
      const int n = readNumber(format, j);
      if (j > i && j < format.size() && format[j] == '$' && n > 0) {
        position = static_cast<std::size_t>(n);
        i = j + 1;
      }
    }
    std::string flags;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
      if (flags.find(format[i]) == std::string::npos) flags += format[i];
      ++i;
    }
    const int width = readNumber(format, i);
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = readNumber(format, i);
    }
    while (i < format.size() && std::string_view("hlqztjL").find(format[i]) != std::string_view::npos) ++i;
    if (i >= format.size()) {
      // A conversion cut off at the end of the text.
      out += kFormatPlaceholder;
      break;
    }
    const char conversion = format[i++];
    const Kind kind = kindOf(conversion);
    // A positional conversion leaves the plain counter alone, while an unknown plain one still
    // uses up its argument, so later ones keep their places.
    const std::size_t index = position > 0 ? position - 1 : next++;
    if (kind == Kind::Unknown || index >= list.size()) {
      out += kFormatPlaceholder;
      continue;
    }
    const FormatArg& arg = list[index];
    std::string spec = "%" + flags;
    if (width > 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    switch (kind) {
      case Kind::Text: {
        if (conversion == 's' && !std::holds_alternative<std::string>(arg)) {
          out += kFormatPlaceholder;
          break;
        }
        std::string text = asText(arg);
        // Only "%s" is cut by the precision; "%@" ignores it.
        if (precision >= 0 && conversion == 's' && static_cast<std::size_t>(precision) < text.size()) {
          text.resize(static_cast<std::size_t>(precision));
        }
        out += pad(std::move(text), width, flags.find('-') != std::string::npos);
        break;
      }
      case Kind::Integer:
        if (const auto* integer = std::get_if<long long>(&arg)) {
          // The argument is a long long, so "ll" goes in whatever length the text named: "%02d"
          // with 7 becomes "%02lld" and gives "07".
          out += printfOne(spec + "ll" + conversion, *integer);
        } else {
          out += kFormatPlaceholder;
        }
        break;
      case Kind::Number:
        if (const auto* number = std::get_if<double>(&arg)) {
          out += printfOne(spec + conversion, *number);
        } else if (const auto* integer = std::get_if<long long>(&arg)) {
          out += printfOne(spec + conversion, static_cast<double>(*integer));
        } else {
          out += kFormatPlaceholder;
        }
        break;
      case Kind::Unknown:
        break;
    }
  }
  return out;
}

std::string localizedText(std::string_view key) { return platform::LocalizedStrings::shared().text(key); }

std::string localizedFormat(std::string_view key, std::initializer_list<FormatArg> args) {
  return formatText(localizedText(key), args);
}

}  // namespace gameui
