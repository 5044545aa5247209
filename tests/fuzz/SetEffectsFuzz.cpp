// The set-effect text: any effect text and any attribute table (keys and
// names from the strings file are outside input too) read without failing
// unsafely; the answer is the same twice, holds none of the markup's
// separators, and with an empty table is the effect with "|" as a blank and
// ":" as "+", separators dropped. The input is the effect text, then after a
// NUL byte the table as lines "key|name".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Strings.h"
#include "ui/propertyTable.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view effect = input.substr(0, nul);
  std::vector<gameui::PropertyLabel> table;
  if (nul != std::string_view::npos) {
    for (const std::string& line : platform::split(input.substr(nul + 1), '\n')) {
      const std::vector<std::string> parts = platform::split(line, '|');
      if (parts.size() >= 2) table.push_back({parts[0], parts[1], parts.size() > 2});
    }
  }
  const std::string text = gameui::setEffectText(effect, table);
  check(gameui::setEffectText(effect, table) == text);
  check(text.find_first_of("*|#^") == std::string::npos);
  std::string plain;
  for (char c : effect) {
    if (c == '|')
      plain.push_back(' ');
    else if (c == ':')
      plain.push_back('+');
    else if (c != '*' && c != '#' && c != '^')
      plain.push_back(c);
  }
  check(gameui::setEffectText(effect, {}) == plain);
  return 0;
}
