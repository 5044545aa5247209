// The VIP detail's readers on any text: "vipLevels" has one level per "|"
// entry (none for an empty text) and names a threshold only for entries with
// a level part; a "rule" row's "info" always gives three texts, the parts
// between "ZZZ" in order, missing ones empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "events/ExchangeDetail.h"

namespace {

void checkVip(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ExchangeDetail::VipLevels levels = ExchangeDetail::parseVipLevels(text);
  std::int32_t bars = 0;
  std::size_t colons = 0;
  for (char c : text) {
    bars += c == '|' ? 1 : 0;
    colons += c == ':' ? 1 : 0;
  }
  checkVip(levels.maxLevel == (text.empty() ? -1 : bars));
  checkVip(levels.thresholds.size() <= static_cast<std::size_t>(bars) + 1);
  checkVip(levels.thresholds.size() <= colons);

  const ExchangeDetail::PageTexts texts = ExchangeDetail::splitPageTexts(text);
  if (text.find("ZZZ") == std::string_view::npos) {
    checkVip(texts.title == text && texts.privileges.empty() && texts.gift.empty());
  } else {
    checkVip(text.starts_with(texts.title + "ZZZ" + texts.privileges));
  }
  return 0;
}
