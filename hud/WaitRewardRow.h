#pragma once
// Rewards the server keeps waiting to be fetched ("iwait" entries of one
// type, each with an "items" text holding a JSON array of {"i", "t"}) and the
// row of framed icons the collecting boxes show for them.
//
// Kinds: "i" item (an empty node for an id of 0 or less), "e" equipment,
// "f" fate, "c" mount (the plain reward picture), "r" the reward's own
// picture "images/ui/panel/t<id>.png" for ids 1 to 25000 when it exists,
// else the plain one. The frame is "images/ui/common/quality<q>.png" of the
// item's, the equipment set's, the mount's or the fate's quality; 0 for "r"
// and for anything the tables lack. Entries of other kinds, and entries that
// are not dictionaries, take no place in the row.

#include <cstdint>
#include <string>

#include "engine/core/VxNode.h"
#include "platform/foundation/Value.h"

namespace gamehud {

inline constexpr const char* kPlainRewardImage = "images/ui/panel/t31.png";

// The rewards of every waiting entry of `type`, in list order.
platform::List waitRewardItems(std::int32_t type);
// The icon of one reward; null for a kind without one.
Ref<VxNode> waitRewardIcon(const std::string& kind, std::int32_t id);
std::int32_t waitRewardQuality(const std::string& kind, std::int32_t id);
// The picture an "r" reward shows.
std::string waitRewardPicture(std::int64_t id);

// The row: per reward a frame (z -1) and the icon (z -1, tag `iconTag`) at
// (k * step, y); content size (step * (n - 1), height), anchor (0.5, 0.5).
struct WaitRewardRow {
  Ref<VxNode> row;
  int shown = 0;
};
WaitRewardRow makeWaitRewardRow(const platform::List& rewards, float step, float y, float height,
                                int iconTag);

}  // namespace gamehud
