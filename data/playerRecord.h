#pragma once
// The player record: the dictionary that holds the whole state of the
// entered character, as the game server sends it in "init". Here are the
// names of its keys and the compact texts it keeps inside some of them:
// world map, stages, map NPCs, points, the completed-quest bitset and the
// open-function mask.
//
// The readers take whatever the server or an older client wrote: an entry
// they cannot use is skipped, a text they cannot use reads as empty, and no
// input makes them throw. What a writer makes reads back as the same value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"

namespace playerrecord {

// ---- Top-level keys (all optional).
inline constexpr std::string_view kPlayer = "player";             // dictionary: the scalar fields below
inline constexpr std::string_view kRoles = "roles";               // list of owned heroes
inline constexpr std::string_view kBag = "ilist";                 // dictionary of the bag lists
inline constexpr std::string_view kTask = "task";                 // dictionary: quests
inline constexpr std::string_view kMaps = "map";                  // list of {"mid", "data"}
inline constexpr std::string_view kFormations = "position";       // list of owned formations
inline constexpr std::string_view kBuffs = "buff";                // list of {"t", "et", "buff"}
inline constexpr std::string_view kUnion = "ally";                // dictionary, as delivered
inline constexpr std::string_view kUserMenu = "userMenu";         // list of menu button ids
inline constexpr std::string_view kWaitItems = "iwait";           // list of {"id", "pid", "type", "items"}
inline constexpr std::string_view kMail = "mail";                 // as delivered
inline constexpr std::string_view kVip = "vip";                   // dictionary
inline constexpr std::string_view kClientAttributes = "cliAttr";  // dictionary

// ---- Fields of "player" (numbers are read as 32-bit signed integers).
namespace player {
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kUserId = "uid";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kRoleId = "rid";  // the main character's role row
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kExp = "exp";
inline constexpr std::string_view kCoin1 = "coin1";  // silver
inline constexpr std::string_view kCoin2 = "coin2";  // ingots; the ingot total is coin3 + coin2
inline constexpr std::string_view kCoin3 = "coin3";
inline constexpr std::string_view kTrain = "train";
inline constexpr std::string_view kVip = "vip";
inline constexpr std::string_view kVipCoin = "vipCoin";
inline constexpr std::string_view kPayed = "Payed";  // non-zero once the first top-up is done
inline constexpr std::string_view kFormationId = "posId";
inline constexpr std::string_view kFunctions = "funcs";  // the function mask
inline constexpr std::string_view kChapter = "chapter";
inline constexpr std::string_view kWorldMap = "wMap";  // world map text
inline constexpr std::string_view kMapId = "mapId";
inline constexpr std::string_view kPosition = "pos";  // point text
inline constexpr std::string_view kPreviousMapId = "preMId";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kMount = "car";    // as delivered
inline constexpr std::string_view kStage = "stage";  // stage text
}  // namespace player

// ---- Fields of a hero entry of "roles".
namespace role {
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kRoleId = "rid";
inline constexpr std::string_view kStatus = "status";  // 1: in the team
inline constexpr std::string_view kArmLevel = "armLevel";
inline constexpr std::string_view kSkill = "sk";
inline constexpr std::string_view kQuality = "quality";
// The "id" of the worn equipment entry per part (head, body, foot, necklace,
// sash, ring); 0 = none.
inline constexpr std::array<std::string_view, 6> kEquipmentSlots = {"eq1", "eq2", "eq3", "eq4", "eq5", "eq6"};
// The "id" of the worn fate entry per slot.
inline constexpr std::array<std::string_view, 6> kFateSlots = {"fate1", "fate2", "fate3",
                                                               "fate4", "fate5", "fate6"};
}  // namespace role

// ---- The bag lists of "ilist" and their entries' fields.
namespace bag {
inline constexpr std::string_view kEquipment = "equip";  // "id", "eid", "level", "used", "isTrade", "gem"
inline constexpr std::string_view kItems = "item";       // "id", "iid", "count", "isTrade"
inline constexpr std::string_view kFates = "fate";  // "id", "pid", "fid", "level", "exp", "used", "isTrade"
inline constexpr std::string_view kMounts = "car";  // "id", "cid"
inline constexpr std::string_view kJewels = "gem";  // "id", "gid", "level", "used", "isTrade"
inline constexpr std::array<std::string_view, 5> kLists = {kEquipment, kItems, kFates, kMounts, kJewels};
}  // namespace bag

// ---- "task": the quest list and the completed-quest text.
namespace task {
inline constexpr std::string_view kTasks = "tasks";
inline constexpr std::string_view kCompleted = "taskIds";
// Fields of a quest entry.
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kQuestId = "tid";
inline constexpr std::string_view kStep = "step";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kRunning = "isRun";
inline constexpr std::int32_t kStatusDone = 2;
}  // namespace task

// ---- An entry of "map": the NPCs that quests placed on one map.
namespace mapnpc {
inline constexpr std::string_view kMapId = "mid";
inline constexpr std::string_view kData = "data";  // map NPC text
// Fields of a parsed NPC entry.
inline constexpr std::string_view kNpcId = "nid";
inline constexpr std::string_view kPoint = "point";
inline constexpr std::string_view kDirection = "direction";
inline constexpr std::string_view kCount = "count";  // placements; absent counts as one
}  // namespace mapnpc

// ---- An owned formation of "position".
namespace formation {
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kFormationId = "posId";
inline constexpr std::string_view kLevel = "level";
// The "rid" of the hero in each of the fifteen cells; 0 or absent = empty.
inline constexpr std::array<std::string_view, 15> kCells = {
    "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "s14", "s15"};
}  // namespace formation

// ---- Keys of "cliAttr" that the client itself uses.
namespace clientattr {
inline constexpr std::string_view kWorldMap = "World--map";  // world map text
inline constexpr std::string_view kIntroStep = "introstep";  // tutorial step reached
}  // namespace clientattr

// ---- World map text: "chapter:map" entries joined by "|", e.g. "2:1003|3:1010".
struct WorldMapEntry {
  std::int32_t chapter = 0;
  std::int32_t map = 0;
  friend bool operator==(const WorldMapEntry&, const WorldMapEntry&) = default;
};
// Entries that do not split by ":" into exactly two parts are skipped; each
// part reads as its leading decimal integer (0 when there is none).
std::vector<WorldMapEntry> parseWorldMap(std::string_view text);
std::string worldMapText(const std::vector<WorldMapEntry>& entries);

// ---- Stage text: "stage:won:flag" entries joined by "|", e.g. "12:3:0|15:0:1";
// the flag is 1 on the current stage.
struct StageEntry {
  std::int32_t stage = 0;
  std::int32_t won = 0;  // battles won in it
  bool current = false;
  friend bool operator==(const StageEntry&, const StageEntry&) = default;
};
// Entries with fewer than two fields are skipped; an entry is current only
// when it has a third field that reads as 1.
std::vector<StageEntry> parseStages(std::string_view text);
// Every entry with its three fields ("%d:%d:%d").
std::string stageText(const std::vector<StageEntry>& entries);

// ---- Map NPC text: "nid:point:direction[:count]" entries joined by "|",
// e.g. "7:{100, 200}:2:1|9:{300, 40}:0:2".
// Dictionaries {"nid", "point", "direction"} of texts as read, with "count"
// when the entry had exactly four fields. Empty entries and entries with
// fewer than three fields are skipped; fields past the fourth are dropped.
platform::List parseMapNpcs(std::string_view text);
// Each dictionary's "nid", "point", "direction" and, when it has the key,
// "count", written as text (numbers in decimal) and joined by ":"; entries
// joined by "|". Values that are not dictionaries are left out.
std::string mapNpcText(const platform::List& npcs);

// ---- Point text: "{x, y}", e.g. "{120, 340}".
// Lenient: a missing or unreadable number reads 0.
platform::Point parsePoint(std::string_view text);
std::string pointText(const platform::Point& point);

// ---- Completed-quest text ("taskIds"): standard base64 of 32-bit
// little-endian words; quest i is complete when bit i % 32 of word i / 32 is
// set.
// The words in order; a trailing group of fewer than four bytes is dropped.
// Text that is not base64 (or empty) gives no words.
std::vector<std::uint32_t> parseCompletedQuests(std::string_view text);
std::string completedQuestsText(const std::vector<std::uint32_t>& words);
// False for a negative id or one past the words.
bool isQuestComplete(const std::vector<std::uint32_t>& words, std::int64_t questId);

// ---- Function mask ("funcs"): function f (0 to 31) is open when bit f is set.
// The value as delivered (a number, or text holding one); only its low 32
// bits count, so -1 and 4294967295 both open every function.
std::uint32_t functionMask(const platform::Value& value);
std::uint32_t parseFunctionMask(std::string_view text);
// The mask as a signed 32-bit decimal, the form the server takes it in.
std::string functionMaskText(std::uint32_t mask);
// False for ids outside 0 to 31, which have no bit.
bool isFunctionOpen(std::uint32_t mask, std::int64_t function);

}  // namespace playerrecord
