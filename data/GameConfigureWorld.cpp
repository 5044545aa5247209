// The world map texts ("player"."wMap" and the client attribute
// "World--map") and the chapters: the current chapter's row, its ends and the
// reload of the record after them.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Strings.h"

using platform::Dict;
using platform::Value;
namespace field = playerrecord::player;

namespace {

constexpr std::string_view kWorldEntrySeparator = "|";
// The texts look like "1:101|2:205". worldMapEntry writes its colon literally, so a change of this
// separator must be made there too.
constexpr std::string_view kWorldFieldSeparator = ":";

// The leading decimal integer of a field, 0 when there is none.

std::string worldMapEntry(std::int32_t chapter, std::int32_t map) {
  return fmt::format("{}:{}", chapter, map);
}

}  // namespace

Dict GameConfigure::getUserWorldMap() const {
  Dict chapters;
  const std::string text = platform::stringValue(platform::get(playerValue(), field::kWorldMap));
  for (const playerrecord::WorldMapEntry& entry : playerrecord::parseWorldMap(text)) {
    // The first entry of a chapter is the one getUserWorldMapForString changes.
    const std::string key = std::to_string(entry.chapter);
    // "1:101|2:205|1:300" therefore gives 101 for chapter 1 and 205 for chapter 2.
    if (!chapters.contains(key)) chapters[key] = entry.map;
  }
  return chapters;
}

// Builds the changed text but stores nothing; setUserWorldMap does the storing. From
// "1:101|2:205", chapter 2 with map 210 gives "1:101|2:210", and chapter 3 with map 301 is
// appended as "|3:301".
std::string GameConfigure::getUserWorldMapForString(std::int32_t chapter, std::int32_t map) const {
  std::string entry = worldMapEntry(chapter, map);
  const std::string text = platform::stringValue(platform::get(playerValue(), field::kWorldMap));
  if (text.empty()) return entry;
  // Entry by entry: "2:100" must not be found inside "12:1003".
  std::vector<std::string> entries = platform::split(text, kWorldEntrySeparator);
  for (std::string& old : entries) {
    if (platform::intValueOfText(platform::split(old, kWorldFieldSeparator).front()) == chapter) {
      old = std::move(entry);
      return platform::join(entries, kWorldEntrySeparator);
    }
  }
  return text + std::string(kWorldEntrySeparator) + entry;
}

// An empty text is ignored, so the stored map cannot be cleared through this call.
void GameConfigure::setUserWorldMap(std::string_view text) {
  if (text.empty()) return;
  setPlayerField(field::kWorldMap, Value(text));
}

// Works on the client attribute, not on the player's own map text. It only changes a chapter
// already listed; adding one is left to addUserWorldMap.
void GameConfigure::updateUserWorldMap(std::int32_t chapter, std::int32_t map) {
  const Value attribute = getPlayerCliAttr(playerrecord::clientattr::kWorldMap);
  if (attribute.is_null()) return;
  std::vector<std::string> entries = platform::split(platform::stringValue(attribute), kWorldEntrySeparator);
  auto found = std::find_if(entries.begin(), entries.end(), [chapter](const std::string& entry) {
    const std::vector<std::string> parts = platform::split(entry, kWorldFieldSeparator);
    // Asking for two parts here is what makes reading part [1] of the found entry valid below.
    return parts.size() >= 2 && platform::intValueOfText(parts[0]) == chapter;
  });
  // The end test must come first, as the second half dereferences `found`. An unchanged map
  // returns early, so the attribute is not set again for nothing.
  if (found == entries.end() || platform::intValueOfText(platform::split(*found, kWorldFieldSeparator)[1]) == map)
    return;
  *found = worldMapEntry(chapter, map);
  setPlayerCliAttr(playerrecord::clientattr::kWorldMap, Value(platform::join(entries, kWorldEntrySeparator)));
}

// Appends without looking for the chapter, so a second entry for it can arise; updateUserWorldMap
// would then change only the first. The separator is added only after existing text, so the result
// never starts with one.
void GameConfigure::addUserWorldMapWith(std::string_view entry) {
  if (entry.empty()) return;
  std::string text = platform::stringValue(getPlayerCliAttr(playerrecord::clientattr::kWorldMap));
  if (!text.empty()) text += kWorldEntrySeparator;
  text += entry;
  setPlayerCliAttr(playerrecord::clientattr::kWorldMap, Value(text));
}

void GameConfigure::addUserWorldMap(std::int32_t chapter, std::int32_t map) {
  addUserWorldMapWith(worldMapEntry(chapter, map));
}

// Adds the chapter with its default map, or nothing when it has none.
void GameConfigure::addUserWorldMap(std::int32_t chapter) {
  if (std::optional<std::string> entry = getDefaultChapterMapInfo(chapter)) addUserWorldMapWith(*entry);
}

// The default comes from the "mid" of the chapter's row: chapter 3 with 301 gives "3:301". A map
// below 1 counts as no default.
std::optional<std::string> GameConfigure::getDefaultChapterMapInfo(std::int32_t chapter) const {
  if (chapter < 1 || !staticRows_.chapter) return std::nullopt;
  const Value row = staticRows_.chapter(chapter);
  const std::int32_t map = platform::intValue(platform::get(row, "mid"));
  if (map < 1) return std::nullopt;
  return worldMapEntry(chapter, map);
}

// Null when there is no player record or no chapter lookup, so the checks below work on a row that
// may be null.
Value GameConfigure::getChooseChapter() const {
  const Value& player = playerValue();
  if (!player.is_object() || !staticRows_.chapter) return Value();
  return staticRows_.chapter(platform::intValue(platform::get(player, field::kChapter)));
}

// True for chapters 1 and 2, and for lower values too, as there is no lower bound.
bool GameConfigure::isPlayerOnOneOrChapter() const {
  return platform::intValue(platform::get(playerValue(), field::kChapter)) < 3;
}

bool GameConfigure::isPlayerOnChapter() const {
  const Value row = getChooseChapter();
  // The "id" test rules out a missing row before its "start" flag is read.
  return !platform::get(row, "id").is_null() && platform::boolValue(platform::get(row, "start"));
}

bool GameConfigure::checkStopChapterTask(std::int64_t questId) const {
  const Value row = getChooseChapter();
  const Value& lastQuest = platform::get(row, "endTid");
  // Testing for null first keeps a row without "endTid" from matching a quest id by way of a
  // converted missing value.
  return !lastQuest.is_null() && platform::int64Value(lastQuest) == questId;
}

// Sends the request only for the quest that ends the current chapter. The reply arrives in
// didChapterComplete, which ignores its content and reloads the player's data.
void GameConfigure::checkStopChapter(std::int64_t questId) {
  if (!checkStopChapterTask(questId)) return;
  GameConnection::request("chapterComplete", Dict(), this, VX_SEL(GameConfigure::didChapterComplete));
}

void GameConfigure::didChapterComplete(const Value& /*reply*/, const Value& /*args*/) {
  reloadPlayerAllData();
}

// Requests the record again through "init"; the work goes on in didForSkipChapterReload when the
// reply arrives.
void GameConfigure::forSkipChapterReload() {
  GameConnection::request("init", Dict(), this, VX_SEL(GameConfigure::didForSkipChapterReload));
}

void GameConfigure::didForSkipChapterReload(const Value& reply, const Value& /*args*/) {
  // Listeners are told only when the reply was accepted as a record, and only after it was taken
  // over.
  if (takeReloadedRecord(reply)) GameConnection::post(kConnPost_skipChapterReload);
}

// Moves to the next chapter and puts the level back to 1 in one store, so no reader finds the new
// chapter with the old level. Nothing is posted or sent from here.
void GameConfigure::updatePlayerChapter() {
  const Value& player = playerValue();
  if (!player.is_object()) return;
  Dict changed = player.get_object();
  const std::int32_t chapter = platform::intValue(platform::get(changed, field::kChapter));
  // At the largest 32-bit value the chapter stays put, as adding 1 would overflow; the level is
  // still reset.
  changed[field::kChapter] = chapter == std::numeric_limits<std::int32_t>::max() ? chapter : chapter + 1;
  changed[field::kLevel] = 1;
  addData(std::move(changed), playerrecord::kPlayer);
}
