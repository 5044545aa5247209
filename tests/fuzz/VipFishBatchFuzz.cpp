// The VIP batch rule on any "vipFishBatch" text: it reads without failing
// unsafely, a limit is never negative, and a rule with a limit or an offered
// box comes from a text of at least one ":".
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "minigames/fishBatchSetting.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::int64_t vip : {std::int64_t{INT64_MIN}, std::int64_t{-1}, std::int64_t{0}, std::int64_t{3},
                                 std::int64_t{15}, std::int64_t{INT32_MAX}, std::int64_t{INT64_MAX}}) {
    const FishBatchRule rule = fishBatchRule(text, vip);
    check(rule.limit >= 0);
    if (rule.limit != 0 || rule.offered) check(text.find(':') != std::string_view::npos);
    if (rule.offered) check(text.find('|') != std::string_view::npos);
  }
  return 0;
}
