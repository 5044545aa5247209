#pragma once
// The game actions that change a character's record: formations, heroes
// leaving the line-up and their weapons, equipment, the wait list, the
// bag's sale, use, strengthening and fusion, the shops, dishes, the money
// tree, the mounts' exchange, the world's map entry ("enterMap"), the map
// left ("preMapUpdate") and the client attributes ("cliAttrSet"), a won
// battle's reward ("fightWin"), the stage progress ("stageUpdate") and the
// day's free battle speed-ups ("speedUp"); the walks ("move") and the players on a map ("mapPlayers")
// are the world's (World.h); recruitment, fates, star-gazing draws and the
// sacrifice are the heroes' (HeroActions.h), the bounty board's, the
// jewels', the abyss tower's, the fishing ground's and the daily luck draw's
// their own (BountyActions.h, GemActions.h, DeepActions.h, FishingActions.h,
// LuckDraw.h). Each reads the request's data, checks it
// against the record and the sample world's tables, and either changes the
// record and answers "s" 1 with the "d" the client reads, or changes nothing
// and answers "s" 0 with an error code of the "error" table as "m". The
// actions whose state the stand-in does not keep (reward codes) are refused
// the same way; the achievements are AchievementActions.h's. The guilds'
// actions are GuildActions.h's, the chapter challenge's ChapterChallenge.h's
// (its chests wait here, type 2 of "waitFetch").

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <vector>

#include <boost/json/array.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/MapGrid.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) the actions answer with (and kErrorBadRequest,
// GameEndpoint.h).
inline constexpr int kErrorNoGuild = -2;
inline constexpr int kErrorNoRole = 4;
inline constexpr int kErrorNoSilver = 10;
inline constexpr int kErrorNoIngot = 11;
inline constexpr int kErrorBagFull = 12;
inline constexpr int kErrorLevel = 13;
inline constexpr int kErrorNoItem = 14;
inline constexpr int kErrorNoTraining = 15;
inline constexpr int kErrorNoChips = 16;
inline constexpr int kErrorNoEquipment = 31;
inline constexpr int kErrorNoFoodTicket = 241;        // fewer food tickets than the dish's "cost"
inline constexpr int kErrorDishNotSoldThatWay = 242;  // the dish has no price in that payment

// The food hall's ticket item, and how long a dish's buff lasts when its row
// gives no "time".
inline constexpr std::int64_t kFoodTicketItem = 10001;
inline constexpr std::int64_t kFoodBuffSeconds = 3600;

// The direct sale ("dshopBuy"): no such row or item; a count outside
// 1-kMostDirectSale; too few ingots for the quoted price.
inline constexpr int kErrorNoDirectSale = 211;
inline constexpr int kErrorDirectSaleCount = 212;
inline constexpr int kErrorDirectSaleIngots = 213;
inline constexpr std::int64_t kMostDirectSale = 999;
// Opening an item of type 4 (a fish, a chest): its reward row does not read;
// its goods do not fit the record.
inline constexpr int kErrorOpenNoReward = 216;
inline constexpr int kErrorOpenNotHeld = 217;

// The bag holds 12 entries a page on 5 + VIP pages: an unworn piece of
// equipment, an unworn fate or an item stack takes one; worn pieces, mounts
// and jewels none.
inline constexpr std::int64_t kBagPageSlots = 12;
inline constexpr std::int64_t kBagBasePages = 5;
std::int64_t bagCapacity(const boost::json::object& record);
std::int64_t bagEntriesInUse(const boost::json::object& record);
// The full-bag rule of every grant that adds pieces (a mail's goods, a
// reward, a purchase): after it the bag holds no more entries than its
// capacity, or no more than the `before` of the grant (a bag over its
// capacity still takes what needs no new entry). A grant the rule refuses
// is refused whole (kErrorBagFull), and a mail's goods wait on.
bool bagHoldsGrant(const boost::json::object& record, std::int64_t before);

// The bounds of the client attributes ("cliAttrSet"): bytes of a key and of
// a text value, and attributes in a record.
inline constexpr std::size_t kMaxClientAttributeKey = 32;
inline constexpr std::size_t kMaxClientAttributeText = 1024;
inline constexpr std::size_t kMaxClientAttributes = 32;

// Chips of one kind that make their piece ("useItem").
inline constexpr std::int64_t kChipsPerPiece = 10;

// Free battle speed-ups a character has each day ("speedUp").
inline constexpr std::int64_t kFreeSpeedUpsPerDay = 3;

// A won battle's reward ("fightWin") is paid only for a battle the
// character can be in now: a battle of its map (a monster of a stage on it,
// an NPC on it whose function is a battle) or the battle of one of its
// running quest steps, which pays once (its win ends the step); and never
// sooner than kShortestBattleMilliseconds after the last one paid, since the
// end of every playback alone waits 1.5 s whatever its speed.
inline constexpr int kErrorFightNotHere = 251;   // not a battle of its map or of a running quest step
inline constexpr int kErrorFightTooSoon = 252;   // less than a battle's playback after the last paid
inline constexpr int kErrorFightStepPaid = 253;  // the quest step's battle is paid already
inline constexpr std::int64_t kShortestBattleMilliseconds = 1500;

// What an action reads of the world beside the record and the tables.
struct ActionGround {
  // The maps' grids, with the NPCs each map's file places (none: no map
  // places any).
  const std::map<std::int64_t, MapGrid>* grids = nullptr;
  // The time by the world's battle clock, milliseconds since 1970 (none:
  // the system's clock).
  std::optional<std::int64_t> milliseconds;
};

// Takes `count` of item `iid` out of the record's item stacks, in list order;
// the stacks changed and the ids of those emptied are added to the delta's
// "item" and "delIids". False (nothing taken) when the stacks hold fewer.
bool takeBagItems(boost::json::object& record, std::int64_t iid, std::int64_t count,
                  boost::json::object& delta);

// The text of the sample world's "setting" row `key`; empty when absent (or
// without tables).
std::string worldSetting(const SampleWorld* tables, std::string_view key);
// That text as a whole number; 0 when absent or not a whole number.
std::int64_t worldSettingNumber(const SampleWorld* tables, std::string_view key);

// Days since 1970 (UTC) by the stand-in's clock, moved by the day offset.
std::int64_t currentDay();
// Moves the stand-in's days (currentDay and what counts by it) that many
// days ahead of the clock's, behind for a negative number ("--day N").
void setDayOffset(std::int64_t days);

// Gives the record's VIP record ("vip") the free speed-ups of `day` (days
// since 1970, UTC) when it holds another day's or none: "FSpeedNum" the
// day's allowance, "FSpeedDay" the day. True when it changed the record.
bool refreshDailyVip(boost::json::object& record, std::int64_t day);

// The character of `record` sits (its "sit"."since" is set).
bool isSitting(const boost::json::object& record);

// The actions answerActionOnRecord knows (the quest actions of
// QuestActions.h among them).
std::span<const std::string_view> recordActions();

// Answers `action` for the entered character whose record is `record`
// (its "init" data), reading static rows from `tables` (none: every action
// that needs a row is refused) and the maps and the time from `ground`
// (none: no map's NPCs, the system's clock). The record is changed only by
// an accepted action; the pushes an accepted action sends after its reply
// go into `pushes` (none: they are dropped). Nothing for an action not in
// recordActions().
std::optional<Reply> answerActionOnRecord(std::string_view action, const boost::json::object& data,
                                          boost::json::object& record, const SampleWorld* tables,
                                          std::vector<ActionPush>* pushes = nullptr,
                                          const ActionGround& ground = {});

// Puts the goods of a reward list ({"t", "i", "c"}) into the record, noting
// them in `delta`: items 1 to 6 are the currencies and experiences, other
// items stack, "e", "f" and "c" make new equipment, fates and mounts. False
// for an entry that names nothing the world has (or an impossible count);
// the record may then be half changed, so callers work on a copy.
bool grantRewardGoods(boost::json::object& record, const SampleWorld* tables, const boost::json::array& goods,
                      boost::json::object& delta);
// The same, false too when the goods take more entries than the bag has
// room for (bagCapacity): the grant of an action that is refused on a full
// bag. A bag already over its capacity still takes what needs no new entry.
bool grantRewardGoodsIntoBag(boost::json::object& record, const SampleWorld* tables,
                             const boost::json::array& goods, boost::json::object& delta);

// The goods of a "reward" row (its "reward", the JSON text of a list of
// {"t", "i", "c"}); nothing when the row is missing or its text is no list.
std::optional<boost::json::array> rewardRowGoods(const SampleWorld* tables, std::int64_t rewardId);

}  // namespace standin
