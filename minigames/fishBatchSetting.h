#pragma once
// The setting "vipFishBatch": entries joined by "|", each a VIP level and a
// batch count joined by ":" ("0:0|3:5|6:10"). The second entry's VIP level
// is the level from which a player may fish in batches; the counts are the
// batch limits (how many baits one turn may use).

#include <cstdint>
#include <string_view>

struct FishBatchRule {
  // The batch tick box is offered.
  bool offered = false;
  // The batch limit; 0 for none.
  std::int32_t limit = 0;
};

// The rule for a player of VIP level `vip`. Fewer than two entries: nothing
// offered, limit 0. Otherwise the tick box is offered when the second entry
// has two parts and `vip` reaches its level; the limit is the count of the
// last entry (read from the end) with two parts whose level is at most
// `vip`, 0 when none or negative. Numbers that do not read as integers count as 0.
FishBatchRule fishBatchRule(std::string_view setting, std::int64_t vip);
