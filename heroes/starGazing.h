#pragma once
// What the star-gazing room and its strip of cards share: the reading of
// wait entries into result records, the daily maxima of the "hitFate*Max"
// settings, the ordinal of the day's next draw, the room's button slots,
// the colour effect of a draw, the strip's sizes on each device, and the
// room's stage (the strip start, the card origin and the fate table) that
// the room sets on entry and the strip and cards read.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/GameDB.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Value.h"

namespace stargazing {

// Result record kinds by item letter: "i" 0, "e" 1, "f" 2 (fate), "c" 3,
// "m" 4; any other letter -1.
inline constexpr int kKindObject = 0;
inline constexpr int kKindFate = 2;
inline constexpr int kKindMaterial = 4;
int getTypeWithString(std::string_view letter);

// Most items read from one wait entry's "items" and most entries read in
// one go: the rest of a larger list is left out rather than built.
inline constexpr std::size_t kMaxItemsPerEntry = 1000;
inline constexpr std::size_t kMaxRecords = 10000;

// The items of a wait entry's "items": a JSON text of an array (or the
// array itself); the objects among its elements, in order. Anything else,
// or text that does not parse, gives none.
platform::List getItemsDictArrayWithString(const platform::Value& items);

// Result records of wait entries, in order: for each item of each entry
// {"type" from its "t", "id" of the entry, "bid" its "i", "count" its "c",
// "isTrade" its "tr"}. Entries that are no object give none.
platform::List getItemDictArrayWithArray(const platform::List& entries);

// A daily maximum from a "hitFateCoin1Max" / "hitFateCoin2Max" setting:
// pairs "vip:max" joined by "|". The first pair of the player's VIP level
// gives the maximum; without one the last pair of VIP level 0; without that
// 0. Pairs of fewer than two parts are skipped.
std::int32_t hitFateMax(std::string_view setting, std::int32_t vip);

// The "fate_cost" ordinal of the next draw of a currency: the day's
// maximum less the draws left, plus one.
std::int64_t nextDrawOrdinal(std::int32_t dailyMax, std::int32_t left);

// The x of button slot k (0 to 4) in whole points for a window of that
// width and a slot width w: (int)(width / 2) - 2 * (w / 2) + k * (w / 2).
int buttonSlotX(float windowWidth, int w, int k);

// The colour effect's folder of a draw's best quality: green for 1, blue
// for 2, red for any other.
std::string effectFolder(int quality);
// The best quality over result records: a fate's row "quality" (from the
// fate table), any other kind lifting 0 to 1.
int bestQuality(const platform::List& records, const GameRecord& fates);

// Fates that collecting cards would put into the bag: the sum of the counts
// of fate cards, a count below 2 counting 1.
std::int64_t fateCountOf(int kind, std::int32_t count);

// The strip's sizes on a device.
struct StripMetrics {
  float slot;        // the distance between two cards
  float cardSide;    // a card's touch square
  float nameOffset;  // the name label's distance under a card's centre
  float nameFont;    // the name label's font size
  int visibleSlots;  // the slots the strip's window shows
  float rowHeight;   // the height of a row of the window (it is two rows high)
};
StripMetrics stripMetrics(bool pad);

// The room's stage: set by the room on entry, cleared on exit; the strip
// takes the strip start on entry, the cards read the fate table.
struct Stage {
  CGPoint stripStart{0, 0};
  CGPoint cardOrigin{0, 0};
  GameRecord fates;
};
Stage& stage();
// The fate row of an id in the stage's fate table, or null.
const platform::Value& fateRow(std::int32_t fateId);

}  // namespace stargazing
