#pragma once
// The fishing ground's actions: "fishEnter" (the free baits left today as
// "n") and "fishUp" {"num", "iid", "qt"}: `num` baits of kind `iid` (1 the
// free bait, 35, 36, 37 the bought ones, taken from the bag) with the bite
// game's grade `qt` (1 to 3). A turn of several baits at once needs the VIP
// batch limit of "vipFishBatch" ("vip:count|..." — the last entry whose VIP
// level the player reaches gives the limit; fewer than two entries, none).
// Each bait brings one fish, an item of type 4 among the ground's fish: the
// better the bait and the grade, the better the fish (the fish sorted by
// quality, then id; bait level 0-3 plus grade - 1 picks it). The catch is not
// bagged: it waits in "iwait" as one entry of type 3 whose "items" lists the
// fish ({"i", "t": "i", "c": 1} each), fetched by "waitFetch" type 3 (RecordActions).
//
// The free baits used today live in the record's "fish" ({"day", "used"}),
// so they survive a new entry, "init" and restarts.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Free baits a character has each day.
inline constexpr std::int64_t kFishFreeBaitsPerDay = 5;
// The bait kinds ("iid"): the free bait and the three bought baits' items.
inline constexpr std::int64_t kFishFreeBait = 1;
inline constexpr std::int64_t kFishBaitItems[] = {35, 36, 37};
// The fish the ground yields: these items, when the world has them as type 4.
inline constexpr std::int64_t kFishItems[] = {341, 342, 343, 344, 345, 346};
// The waiting entries' type.
inline constexpr std::int64_t kFishWaitType = 3;

// Error codes ("error" table) of the refusals.
inline constexpr int kErrorFishBadBait = 201;
inline constexpr int kErrorFishBadGrade = 202;
inline constexpr int kErrorFishBatch = 203;
inline constexpr int kErrorFishNoFreeBait = 204;
inline constexpr int kErrorFishNoBait = 205;
inline constexpr int kErrorFishNoFish = 206;

// The actions answerFishingAction knows.
std::span<const std::string_view> fishingActions();

// The VIP batch limit of a "vipFishBatch" text for a VIP level (0: one bait
// a turn).
std::int64_t fishBatchLimit(std::string_view setting, std::int64_t vip);

// The free baits the record has left on `day` (what "fishEnter" answers).
std::int64_t fishFreeBaitsLeft(const boost::json::object& record, std::int64_t day);

// Answers a fishing action for the record on `day` (days since 1970, UTC),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerFishingAction(std::string_view action, const boost::json::object& data,
                                         boost::json::object& record, const SampleWorld* tables,
                                         std::int64_t day);

}  // namespace standin
