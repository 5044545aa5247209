// The practice team screen from any "TeamInfo" push data: a waiting member's
// screen and a leader's take it (twice, as a later push would come) without
// failing unsafely; the figures stand only on the nine cells, the grid's
// record holds positions 0 to 8 only, the count reads "n/3" with n from 0 to
// 3, the member's column is 0 to 2 and the player's own placement lies in
// it; a refused move after it sets up again at most once.
//
// The input is the push's "d" as JSON. The player is 7 with main character
// 1 and heroes 12 and 13; box 5 holds monster 1004.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "hud/GameUI.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Dict;
using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkTeamInfoScreen(UnionPracticeConfigTeam* screen) {
  check(screen != nullptr);
  for (int tag = ConfigTeamBase::kFigureTag - 20; tag < ConfigTeamBase::kFigureTag + 30; ++tag) {
    const bool onCell = tag >= ConfigTeamBase::kFigureTag && tag < ConfigTeamBase::kFigureTag + 9;
    if (!onCell) check(screen->getChildByTag(tag) == nullptr);
  }
  for (const auto& [position, roleId] : screen->roleAr()) check(position >= 0 && position <= 8);
  const std::string count = screen->popleCountLabel() ? screen->popleCountLabel()->string() : std::string();
  check(count.size() == 3 && count[0] >= '0' && count[0] <= '3' && count.substr(1) == "/3");
  check(screen->ownColId() >= 0 && screen->ownColId() <= 2);
  check(screen->colId() == screen->ownColId());
  for (const auto& [position, roleId] : screen->roleArMe()) {
    check(screen->checkOnCol(position));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("team-info-fuzz");
  GameDB& db = *GameDB::shared();
  db.writeDB(Dict{{"5", Dict{{"id", 5}, {"tmid", 1004}, {"trid", 9}, {"tfids", 301}}}}, "tbox");
  db.writeDB(Dict{{"1004", Dict{{"id", 1004}, {"name", "铁甲将"}, {"quality", 3}, {"offset", 20}}}},
             "monster");
  db.writeDB(Dict{{"qcolors", "2:31b652|3:0694d8"}}, "setting");
  datatest::PlayerRecordBuilder record(7);
  record.player("id", 7).player("rid", 1).player("level", 30);
  record.hero(1, 1).hero(2, 12).hero(3, 13);
  GameConfigure::shared().initPlayerData(record.build());
  fuzzRunningScene().addChild(Ref<VxNode>(GameUI::shared()), 10);
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  for (bool leader : {false, true}) {
    if (leader) {
      UnionPracticeConfigTeam::startLeaderWithMosterId(5, 40);
    } else {
      UnionPracticeConfigTeam::startWithMosterId(5, 40);
    }
    UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
    check(screen != nullptr);
    screen->applyTeamInfo(*parsed);
    checkTeamInfoScreen(screen);
    screen->applyTeamInfo(*parsed);
    checkTeamInfoScreen(screen);
    // Two refusals in a row: the second waits for the next formation.
    const Value refused = Dict{{"s", 0}, {"m", "1"}};
    screen->endUpdataRoleAr(refused, Value());
    screen->endUpdataRoleAr(refused, Value());
    check(screen->roleArMe().empty());
    checkTeamInfoScreen(screen);
    UnionPracticeConfigTeam::stopAll();
    check(!UnionPracticeConfigTeam::isOpen());
    GameConnectionRequest::removeAll();
  }
  return 0;
}
