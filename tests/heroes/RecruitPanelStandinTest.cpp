// The recruitment window against the stand-in servers in-process, over the
// sample world's role rows: a recruit and a call back, each asked for and
// then left by closing the window before the reply came. The link's
// applier brings each reply into the record, and the record asked for again
// with "init" says the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "heroes/RecruitPanel.h"
#include "heroes/installHeroesUiHooks.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/RunLoop.h"
#include "tests/heroes/HeroStandinFixture.h"
#include "tests/net/StandinLinkFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/Servers.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace {

using platform::Dict;
using platform::Value;

constexpr std::int32_t kRecruitStandinTiger = 121;

// A table of the sample world as the client stores it: rows by id, or the
// settings by key.
Dict recruitWorldTable(const char* name, const char* key) {
  Dict table;
  const auto text = platform::readFileLimited(
      vxtest::sourceDir() / "tools" / "standin" / "world" / (std::string(name) + ".json"), 8 << 20);
  const auto rows = text ? platform::parseJson(*text) : std::nullopt;
  if (!rows) return table;
  for (const Value& row : platform::listValue(*rows)) {
    const Value k = platform::get(row, key);
    table[k.is_string() ? platform::stringValue(k) : std::to_string(platform::int64Value(k))] =
        std::string_view(key) == "key" ? platform::get(row, "value") : row;
  }
  return table;
}

class RecruitPanelStandinTest : public herostandin::HeroStandinFixture {
 protected:
  static Value heroOf(std::int32_t rid) { return GameConfigure::shared().getPlayerRoleFromListById(rid); }

  RecruitPanel* openRecruit() {
    EXPECT_EQ(gameui::Window::shared()->showWindow(RecruitPanel::kWindowType, true), 1);
    advance(0.5);
    return dynamic_cast<RecruitPanel*>(gameui::Window::shared()->getChildByTag(RecruitPanel::kWindowType));
  }
};

TEST_F(RecruitPanelStandinTest, AWindowClosedBeforeItsReplyLeavesTheRecordAsTheNextInitSaysIt) {
  ASSERT_TRUE(standin_->enterNewPlayer("recruit-player", "萧然", 2));
  // Level 10, three tiger seals, and hero 19 (莫问) out of the team.
  ASSERT_TRUE(standin_->servers.world().editRecord(link().currentPlayerId(), [](boost::json::object& record) {
    record["player"].as_object()["level"] = 10;
    record["ilist"].as_object()["item"].as_array().push_back(
        boost::json::object{{"id", 7001}, {"iid", kRecruitStandinTiger}, {"count", 3}, {"isTrade", 1}});
    boost::json::array& roles = record["roles"].as_array();
    boost::json::object departed = roles[0].as_object();
    departed["id"] = 9009;
    departed["rid"] = 19;
    departed["status"] = 0;
    roles.push_back(departed);
  }));
  ASSERT_TRUE(reload());
  GameDB& db = *GameDB::shared();
  ASSERT_TRUE(db.writeDB(recruitWorldTable("role", "id"), "role"));
  ASSERT_TRUE(db.writeDB(recruitWorldTable("item", "id"), "item"));
  ASSERT_TRUE(db.writeDB(recruitWorldTable("setting", "key"), "setting"));
  GameConnectionHelper::shared().start();
  start(Idiom::Pad);
  gameui::Window::setPanelMakers(heroesWindowMakers());

  // Recruiting 柳飞絮 (12: one tiger seal).
  RecruitPanel* window = openRecruit();
  ASSERT_NE(window, nullptr);
  window->recruitRoleDetail()->updateByRoleId(12);
  window->recruitRoleDetail()->getRoleTapped(nullptr);
  ASSERT_TRUE(window->recruitRoleDetail()->recruiting());
  ASSERT_TRUE(closeAndAwait(RecruitPanel::kWindowType, [] { return heroOf(12).is_object(); }));
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(kRecruitStandinTiger), 2);

  // Calling 莫问 back.
  window = openRecruit();
  ASSERT_NE(window, nullptr);
  window->recruitRoleDetail()->updateByRoleId(19);
  window->recruitRoleDetail()->getRoleAgainTapped(nullptr);
  ASSERT_TRUE(window->recruitRoleDetail()->backing());
  ASSERT_TRUE(closeAndAwait(RecruitPanel::kWindowType, [] { return field(heroOf(19), "status") == 1; }));

  // What the client holds is what the stand-in kept.
  const Value recruited = heroOf(12);
  const std::int32_t seals = GameConfigure::shared().getPlayerItemCountByIid(kRecruitStandinTiger);
  GameConfigure::shared().addData(Value(platform::List()), "roles");
  ASSERT_TRUE(reload());
  EXPECT_EQ(field(heroOf(12), "id"), field(recruited, "id"));
  EXPECT_EQ(field(heroOf(12), "status"), 1);
  EXPECT_EQ(field(heroOf(19), "status"), 1);
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(kRecruitStandinTiger), seals);
}

}  // namespace
