// Another player's panel from any "lookPlayer" reply data: the panel takes
// it, picks every hero of its tabs and (for the inputs fuzzDrawsInput picks)
// asks every slot's tooltip without failing unsafely; every tooltip reads the same twice and is rows that are
// a blank "^N" or segments of exactly four fields (text, colour, size, font)
// although the table's names, set effects and "qcolors" hold markup; the
// lookups stay in range (set counts add up to the six slots).
//
// The input is the reply's "d" as JSON. The static rows are fixed: roles 1,
// 2 and 12, pieces 1 to 3 of set 2 and piece 4 of no set, weapons, skills,
// fates, strengthening rows of parts 1 and 2.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "heroes/OtherEquipmentTray.h"
#include "heroes/OtherPlayerPanel.h"
#include "heroes/otherPlayerInfo.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Dict;
using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkOtherPlayerTooltip(const std::optional<std::string>& text,
                             const std::optional<std::string>& again) {
  check(text == again);
  if (!text) return;
  check(!text->empty() && text->back() == '*');
  for (const std::string& row : platform::split(std::string_view(*text).substr(0, text->size() - 1), '*')) {
    if (!row.empty() && row[0] == '^') {
      check(row.size() > 1 && row.find_first_not_of("0123456789", 1) == std::string::npos);
      continue;
    }
    for (const std::string& segment : platform::split(row, '|'))
      check(platform::split(segment, '#').size() == 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("other-player-panel-fuzz");
  GameDB& db = *GameDB::shared();
  auto role = [](int id, const char* name, int armId, int sk2) {
    return Dict{{"id", id},   {"name", name},    {"armId", armId},
                {"sk2", sk2}, {"job", "近战#*"}, {"office", "剑客|^"}};
  };
  db.writeDB(
      Dict{{"1", role(1, "剑侠", 1, 100)}, {"2", role(2, "剑*姬", 2, 101)}, {"12", role(12, "关#平", 0, 0)}},
      "role");
  db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "青锋剑*"}}}, {"2", Dict{{"id", 2}, {"name", "偃月刀"}}}},
             "arm");
  db.writeDB(
      Dict{{"100", Dict{{"id", 100}, {"name", "固守^"}}}, {"101", Dict{{"id", 101}, {"name", "拖刀"}}}},
      "skill");
  auto equip = [](int id, const char* name, int sid, int part, const char* key, double value) {
    return Dict{{"id", id},   {"name", name}, {"sid", sid}, {"part", part},
                {"limit", 5}, {"price", 40},  {key, value}};
  };
  db.writeDB(Dict{{"1", equip(1, "布*帽", 2, 1, "DEF", 3)},
                  {"2", equip(2, "铁#甲|", 2, 2, "HIT", 2.5)},
                  {"3", equip(3, "^9布靴", 2, 3, "MPS", 4)},
                  {"4", equip(4, "铜戒", 0, 9, "ATK", 1e300)}},
             "equip");
  db.writeDB(Dict{{"2", Dict{{"id", 2},
                             {"quality", 3},
                             {"effect2", "HP:100#*^"},
                             {"effect4", "MPS:5|MP:3"},
                             {"effect6", "ATK:30|#|*"}}}},
             "eq_set");
  db.writeDB(Dict{{"1", Dict{{"level", 1}, {"HP", 12}}}, {"3", Dict{{"level", 3}, {"HIT", 1.5}}}},
             "eq_level_1");
  db.writeDB(Dict{{"1", Dict{{"level", 1}, {"HP", -1}}}}, "eq_level_2");
  db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "天枢"}}}}, "fate");
  db.writeDB(Dict{{"qcolors", "0:ffffff|3:cc#00ff|3:red"}}, "setting");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;

  const OtherPlayerInfo info(*parsed);
  for (std::int32_t rid : info.getRoleWithStatus(1)) {
    std::int64_t slots = 0;
    for (const auto& entry : info.getRoleSuit(rid)) slots += platform::int64Value(entry.value());
    check(slots == OtherPlayerInfo::kPartCount);
    check(info.getRoleCaption(rid).size() == 6);
    check(info.getFateExperience(rid) >= -(INT64_MAX / 5));
    for (std::int32_t index = -1; index <= OtherPlayerInfo::kPartCount; ++index) {
      const Value& piece = info.getEquipForRole(rid, index);
      check(piece.is_null() || (index >= 0 && index < OtherPlayerInfo::kPartCount && piece.is_object()));
      const std::int32_t ueid = platform::intValue(platform::get(piece, "id"));
      checkOtherPlayerTooltip(info.getEquipDescribe(ueid, rid), info.getEquipDescribe(ueid, rid));
      checkOtherPlayerTooltip(info.getEquipDescribe(ueid, 0), info.getEquipDescribe(ueid, 0));
    }
  }

  // The tooltips' message boxes (a text texture each) open for the inputs
  // that draw; the tooltip texts are read and checked above for every input.
  const bool draws = fuzzDrawsInput(data, size);
  Ref<OtherPlayerPanel> panel = OtherPlayerPanel::node();
  fuzzRunningScene().addChild(panel);
  panel->setInfo(*parsed);
  const std::vector<std::int32_t> rids = panel->tabRoleIds();
  std::vector<std::int32_t> team;
  for (std::int32_t rid : info.getRoleWithStatus(1)) {
    if (rid >= 1) team.push_back(rid);
  }
  check(rids == team);
  check(panel->roleId() == (team.empty() ? 0 : team.front()));
  for (std::int32_t rid : rids) {
    check(rid >= 1);
    panel->selectRole(rid);
    for (std::int32_t part = 1; part <= OtherPlayerInfo::kPartCount; ++part) {
      OtherEquipmentTray* tray = panel->slot(part);
      check(tray != nullptr && tray->rid() == rid);
      if (draws) panel->requestShowEquipmentDescribe(tray->ueid(), part);
    }
  }
  panel->removeFromParentAndCleanup(true);
  return 0;
}
