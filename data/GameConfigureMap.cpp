// Where the player is ("player"."mapId", "pos", "preMId"), the NPCs that
// quests placed on the maps ("map") and the progress through stages
// ("player"."stage"), each change told to the server.

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "platform/foundation/Strings.h"

using platform::Dict;
using platform::List;
using platform::Value;
namespace field = playerrecord::player;
namespace npc = playerrecord::mapnpc;

namespace {

// These cut the stage text: entries apart at "|", the fields of one entry at ":". In
// "3:10:0|4:2:1" the first field is the stage id and a third field of 1 marks the current stage.
constexpr std::string_view kMapEntrySeparator = "|";
constexpr std::string_view kMapFieldSeparator = ":";

// The kind check comes first, so a match can be opened with get_object() by the callers without
// another test.
bool isMap(const Value& entry, std::int32_t mapId) {
  return entry.is_object() && platform::intValue(platform::get(entry, npc::kMapId)) == mapId;
}

// The first NPC entry of `npcs` whose "nid" reads as `npcId`.
List::iterator findNpc(List& npcs, std::int32_t npcId) {
  return std::find_if(npcs.begin(), npcs.end(), [npcId](const Value& entry) {
    return platform::intValue(platform::get(entry, npc::kNpcId)) == npcId;
  });
}

}  // namespace

// Without a player record nothing is stored or sent. The new position is stored even when no
// "move" request goes out.
void GameConfigure::setPlayerLocation(const platform::Point& point, std::int32_t mapId) {
  const Value& player = playerValue();
  if (!player.is_object()) return;
  const std::string position = playerrecord::pointText(point);
  // Compares with the stored map before it is overwritten below: a "move" request carries only a
  // position, so it is sent only while the player stays on the same map.
  if (platform::intValue(platform::get(player, field::kMapId)) == mapId && isCanSendMove()) {
    GameConnection::request("move", Dict{{"pos", position}}, nullptr, {});
  }
  // Works on a copy so that map and position reach the record together, in one addData call.
  Dict changed = player.get_object();
  changed[field::kMapId] = mapId;
  changed[field::kPosition] = position;
  addData(std::move(changed), playerrecord::kPlayer);
}

Value GameConfigure::getUserMapInfo() const {
  // The getter may be unset, and calling an empty std::function throws.
  if (!staticRows_.map) return Value();
  return staticRows_.map(platform::intValue(platform::get(playerValue(), field::kMapId)));
}

std::int32_t GameConfigure::getPlayerLastMapId() const {
  return platform::intValue(platform::get(playerValue(), field::kPreviousMapId));
}

// Changes the record only; this method itself sends no request.
void GameConfigure::updatePlayerLastMapId(std::int32_t mapId) {
  setPlayerField(field::kPreviousMapId, mapId);
}

// Searches from the end, so of several entries for one map the last counts. An unknown map gives a
// fresh entry with empty data, which is not added to the record.
Dict GameConfigure::getUserMapByMapId(std::int32_t mapId) const {
  const List& maps = platform::listValue(getDataBykey(playerrecord::kMaps));
  auto found =
      std::find_if(maps.rbegin(), maps.rend(), [mapId](const Value& entry) { return isMap(entry, mapId); });
  if (found != maps.rend()) return found->get_object();
  return Dict{{npc::kMapId, mapId}, {npc::kData, ""}};
}

List GameConfigure::getUserMapNPCByMapId(std::int32_t mapId) const {
  return MapNpcListFromText(platform::stringValue(platform::get(getUserMapByMapId(mapId), npc::kData)));
}

// Replaces the map's whole NPC text, in the record first and then on the server. When the record
// holds no map list, it returns before the request, so `call` is not passed on.
void GameConfigure::updateMapNPCData(std::string_view text, std::int32_t mapId, platform::Object* target,
                                     GameReplyCall call) {
  const Value& stored = getDataBykey(playerrecord::kMaps);
  if (!stored.is_array()) return;
  List maps = stored.get_array();
  auto found =
      std::find_if(maps.rbegin(), maps.rend(), [mapId](const Value& entry) { return isMap(entry, mapId); });
  // Starting from the stored entry keeps its other fields; only the data is replaced.
  Dict entry{{npc::kMapId, mapId}};
  if (found != maps.rend()) {
    entry = found->get_object();
    // base() of a reverse iterator points one past its element, hence the step by one before it.
    // The entry was copied above because erasing invalidates `found`.
    maps.erase(std::next(found).base());
  }
  entry[npc::kData] = text;
  // Appended at the end, where the backward searches meet it first.
  maps.emplace_back(std::move(entry));
  addData(std::move(maps), playerrecord::kMaps);
  GameConnection::request("mapUpdate", Dict{{"mid", mapId}, {"data", text}}, target, std::move(call));
}

// An NPC already on the map is not listed twice: its entry is replaced by one with the new point
// and direction and a count one higher.
bool GameConfigure::addUserMapNPC(std::int32_t npcId, std::int32_t mapId, const platform::Point& point,
                                  std::int32_t direction, platform::Object* target, GameReplyCall call) {
  List npcs = getUserMapNPCByMapId(mapId);
  std::int64_t placements = 0;
  if (auto found = findNpc(npcs, npcId); found != npcs.end()) {
    const Value& count = platform::get(*found, npc::kCount);
    // An entry without a count stands for one placement, so adding to it gives 2; a new NPC gets 1
    // and a stored 3 becomes 4.
    placements = count.is_null() ? 1 : platform::intValue(count);
    npcs.erase(found);
  }
  npcs.emplace_back(Dict{{npc::kNpcId, npcId},
                         {npc::kPoint, playerrecord::pointText(point)},
                         {npc::kDirection, direction},
                         {npc::kCount, placements + 1}});
  updateMapNPCData(MapNpcTextFromList(npcs), mapId, target, std::move(call));
  return true;
}

// Takes back one placement: a count of 3 becomes 2 and the entry moves to the end, while a count
// of 1 or none removes it. The map is stored and sent even when the NPC was not found.
void GameConfigure::removeUserMapNPC(std::int32_t npcId, std::int32_t mapId, platform::Object* target,
                                     GameReplyCall call) {
  List npcs = getUserMapNPCByMapId(mapId);
  if (auto found = findNpc(npcs, npcId); found != npcs.end()) {
    Dict entry = found->get_object();
    npcs.erase(found);
    const Value& count = platform::get(entry, npc::kCount);
    const std::int64_t left = std::int64_t{platform::intValue(count)} - 1;
    if (!count.is_null() && left > 0) {
      entry[npc::kCount] = left;
      npcs.emplace_back(std::move(entry));
    }
  }
  updateMapNPCData(MapNpcTextFromList(npcs), mapId, target, std::move(call));
}

// The map's entry stays in the record, with empty data.
void GameConfigure::removeUserMapNPCWith(std::int32_t mapId) { updateMapNPCData("", mapId, nullptr, {}); }

List GameConfigure::MapNpcListFromText(std::string_view text) { return playerrecord::parseMapNpcs(text); }

std::string GameConfigure::MapNpcTextFromList(const List& npcs) { return playerrecord::mapNpcText(npcs); }

void GameConfigure::saveUserStage(std::string_view text) {
  setPlayerField(field::kStage, Value(text));
  GameConnection::request("stageUpdate", Dict{{"stage", text}}, nullptr, {});
}

void GameConfigure::setUserStage(std::int32_t stageId, std::int32_t kill) {
  // This already saves and sends the list without the stage; the save at the end then adds it back
  // as the last entry.
  const std::vector<std::string> others = removeUserStage(stageId);
  std::vector<playerrecord::StageEntry> stages =
      playerrecord::parseStages(platform::join(others, kMapEntrySeparator));
  // Clearing the flag on the others leaves the stage added next as the only current one.
  for (playerrecord::StageEntry& stage : stages) stage.current = false;
  stages.push_back({stageId, kill, true});
  saveUserStage(playerrecord::stageText(stages));
}

std::optional<std::string> GameConfigure::getUserStage() const {
  const std::string text = platform::stringValue(platform::get(playerValue(), field::kStage));
  if (text.empty()) return std::nullopt;
  std::vector<std::string> entries = platform::split(text, kMapEntrySeparator);
  // A lone entry is returned whatever its flag says; the flag decides only among several, and when
  // none has it the result is empty.
  if (entries.size() == 1) return std::move(entries.front());
  for (std::string& entry : entries) {
    const std::vector<std::string> fields = platform::split(entry, kMapFieldSeparator);
    if (fields.size() >= 3 && platform::intValueOfText(fields[2]) == 1) return std::move(entry);
  }
  return std::nullopt;
}

std::optional<std::string> GameConfigure::getUserStageByStageId(std::int32_t stageId) const {
  const std::string text = platform::stringValue(platform::get(playerValue(), field::kStage));
  if (text.empty()) return std::nullopt;
  for (std::string& entry : platform::split(text, kMapEntrySeparator)) {
    const std::vector<std::string> fields = platform::split(entry, kMapFieldSeparator);
    // Two fields are enough here, since the current flag is not read.
    if (fields.size() >= 2 && platform::intValueOfText(fields[0]) == stageId) return std::move(entry);
  }
  return std::nullopt;
}

// Also drops entries with fewer than two fields or an id of 0 or less: removing 2 from
// "1:5:1|2:3:0|0:9:0|7" keeps "1:5:1". The result is saved and sent even when nothing was dropped.
std::vector<std::string> GameConfigure::removeUserStage(std::int32_t stageId) {
  const std::string text = platform::stringValue(platform::get(playerValue(), field::kStage));
  std::vector<std::string> kept;
  for (std::string& entry : platform::split(text, kMapEntrySeparator)) {
    const std::vector<std::string> fields = platform::split(entry, kMapFieldSeparator);
    if (fields.size() < 2) continue;
    const std::int32_t stage = platform::intValueOfText(fields[0]);
    if (stage > 0 && stage != stageId) kept.push_back(std::move(entry));
  }
  saveUserStage(platform::join(kept, kMapEntrySeparator));
  return kept;
}
