#include "platform/foundation/GeometryText.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace platform {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// What stands between the first '{' and its matching '}' (or the end of the
// text when it is never closed); nothing when there is no '{'.
std::string_view outerContent(std::string_view text) {
  const auto open = text.find('{');
  if (open == std::string_view::npos) return {};
  int depth = 0;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      if (depth == 0) return text.substr(open + 1, i - open - 1);
      --depth;
    }
  }
  return text.substr(open + 1);
}

// The fields of `content` separated by commas outside nested braces.
std::vector<std::string_view> fields(std::string_view content) {
  std::vector<std::string_view> result;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth > 0) --depth;
    } else if (c == ',' && depth == 0) {
      result.push_back(content.substr(start, i - start));
      start = i + 1;
    }
  }
  result.push_back(content.substr(start));
  return result;
}

// The number at the start of `field` after white space; 0 when there is none
// or it is not finite.
float leadingNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && isSpace(field[i])) ++i;
  if (i < field.size() && field[i] == '+') ++i;
  float value = 0;
  const char* first = field.data() + i;
  const char* last = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr == first || !std::isfinite(value)) return 0;
  return value;
}

float fieldNumber(const std::vector<std::string_view>& list, std::size_t index) {
  return index < list.size() ? leadingNumber(list[index]) : 0.0f;
}

}  // namespace

Point pointFromString(std::string_view text) {
  const auto list = fields(outerContent(text));
  return Point{fieldNumber(list, 0), fieldNumber(list, 1)};
}

Size sizeFromString(std::string_view text) {
  const auto list = fields(outerContent(text));
  return Size{fieldNumber(list, 0), fieldNumber(list, 1)};
}

Rect rectFromString(std::string_view text) {
  const auto content = outerContent(text);
  const auto list = fields(content);
  if (content.find('{') == std::string_view::npos) {
    // No inner pairs: the numbers in order.
    return Rect{{fieldNumber(list, 0), fieldNumber(list, 1)}, {fieldNumber(list, 2), fieldNumber(list, 3)}};
  }
  Rect rect;
  const auto point = pointFromString(list.empty() ? std::string_view() : list[0]);
  rect.origin = point;
  if (list.size() > 1) rect.size = sizeFromString(list[1]);
  return rect;
}

std::string stringFromPoint(const Point& point) { return fmt::format("{{{:g}, {:g}}}", point.x, point.y); }

std::string stringFromSize(const Size& size) { return fmt::format("{{{:g}, {:g}}}", size.width, size.height); }

std::string stringFromRect(const Rect& rect) {
  return fmt::format("{{{}, {}}}", stringFromPoint(rect.origin), stringFromSize(rect.size));
}

}  // namespace platform
