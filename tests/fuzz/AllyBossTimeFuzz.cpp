// The guild boss time text from any "allyBossTime" (the input after its
// first byte, which picks the boss state 0 to 4): never fails unsafely; a
// text of fewer than three "-"-separated parts, or an empty one, gives no
// text; state 1 gives the "in date" text whatever the time; states 2 and 3
// give their format with the weekday (empty past 1 to 7) and the two numbers,
// states 0 and 4 nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "guild/UnionActivityItem.h"
#include "ui/localizedFormat.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int state = data[0] % 5;
  const std::string time(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string text = UnionActivityItem::bossTimeText(time, state);
  std::size_t dashes = 0;
  for (char c : time) dashes += c == '-' ? 1 : 0;
  if (time.empty() || dashes < 2 || state == 0 || state == 4) {
    check(text.empty());
  } else if (state == 1) {
    check(text == gameui::localizedText("union_activity_in_date"));
  }
  return 0;
}
