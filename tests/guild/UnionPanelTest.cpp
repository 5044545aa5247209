// The guild window: the "allyOwn" reply flattened into the guild record
// (the guild's own entries over the player's); success shows the
// information face and merges the record into the player's guild, failure
// the list face; the tabs by the duty's "check" right; the tab shown is not
// rebuilt, another tab is; a refresh renews the information page, rebuilds
// the tab bar only when the duty changed, and shows the list when it fails;
// the removal push closes the window; a saved notice reaches the page; the
// touch point is recorded.

#include "guild/UnionPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "guild/UnionInfo.h"
#include "guild/UnionTab.h"
#include "net/gameNotifications.h"
#include "tests/guild/GuildWindowFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"

namespace guildwindowtest {
namespace {

class UnionPanelTest : public GuildWindowFixture {
 protected:
  static std::vector<int> tabTypes(const UnionTab* bar) {
    std::vector<int> out;
    for (const Ref<UnionTabItem>& item : bar->tabItems()) out.push_back(item->tag());
    return out;
  }
};

TEST_F(UnionPanelTest, TheGuildRecordTakesTheGuildsEntriesOverThePlayers) {
  const Dict record = UnionPanel::guildRecord(Value(guildWindowOwnData(4, 2, 300)));
  EXPECT_EQ(platform::intValue(platform::get(record, "duty")), 4);
  EXPECT_EQ(platform::stringValue(platform::get(record, "name")), "青云") << "the guild's name wins";
  EXPECT_EQ(platform::intValue(platform::get(record, "exp")), 300);
  EXPECT_FALSE(record.contains("ally"));
  EXPECT_TRUE(UnionPanel::guildRecord(Value("x")).empty());
  EXPECT_TRUE(UnionPanel::guildRecord(Value(Dict{{"ally", 3}})).empty())
      << "an \"ally\" that is no dictionary";
}

TEST_F(UnionPanelTest, TheReplyChoosesTheFaceAndTheRecordReachesThePlayer) {
  UnionPanel* window = startWindow(Idiom::Pad);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sentOf("allyOwn").size(), 1u);
  EXPECT_EQ(window->unionInfo(), nullptr) << "only the frame while the request waits";
  EXPECT_EQ(window->listFace(), nullptr);

  answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(2))));
  ASSERT_NE(window->unionInfo(), nullptr);
  ASSERT_NE(window->unionTab(), nullptr);
  EXPECT_EQ(window->listFace(), nullptr);
  EXPECT_EQ(window->duty(), 2);
  EXPECT_EQ(platform::stringValue(platform::get(playerAlly(), "n")), "青云");
  EXPECT_EQ(platform::intValue(platform::get(playerAlly(), "duty")), 2);

  // A player without a guild: the list face, no record.
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  EXPECT_EQ(UnionPanel::instance(), nullptr);
  window = startWindow(Idiom::Pad);
  ASSERT_NE(window, nullptr);
  answer("allyOwn", failure("allyOwn"));
  EXPECT_NE(window->listFace(), nullptr);
  EXPECT_EQ(window->unionInfo(), nullptr);
  EXPECT_EQ(window->unionTab(), nullptr);
  EXPECT_FALSE(window->hasInfo());
  EXPECT_TRUE(sceneLabelTexts().empty()) << "no message for a player without a guild";
}

TEST_F(UnionPanelTest, TheTabsFollowTheDutysCheckRight) {
  struct Case {
    int duty;
    std::vector<int> tabs;
  };
  const Case cases[] = {{1, {1, 4, 3, 2}}, {3, {1, 4, 3, 2}}, {6, {1, 4, 2}}, {5, {1, 4, 2}}, {0, {1, 4, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duty);
    EXPECT_EQ(UnionTab::tabsForDuty(c.duty), c.tabs);
  }
  UnionPanel* window = openWindow(Idiom::Pad, 3);
  ASSERT_NE(window, nullptr);
  UnionTab* bar = window->unionTab();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(tabTypes(bar), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(bar->tabType(), UnionTab::kActivityTab);
  EXPECT_TRUE(bar->item(1)->isSelected());
  EXPECT_FALSE(bar->item(4)->isSelected());
}

TEST_F(UnionPanelTest, TheTabShownIsKeptAndAnotherIsBuiltAnew) {
  UnionPanel* window = openWindow(Idiom::Pad, 1);
  ASSERT_NE(window, nullptr);
  UnionTab* bar = window->unionTab();
  ASSERT_NE(bar, nullptr);
  const Ref<VxNode> activity(bar->page());
  ASSERT_NE(activity, nullptr);

  // A tap on the item shown keeps its page.
  tapAt(centreOf(bar->item(UnionTab::kActivityTab)));
  EXPECT_EQ(bar->page(), activity.get());

  // The members' tab: a new page, the old one gone; it asks for its data.
  tapAt(centreOf(bar->item(UnionTab::kMemberTab)));
  EXPECT_EQ(bar->tabType(), UnionTab::kMemberTab);
  EXPECT_NE(bar->page(), nullptr);
  EXPECT_EQ(activity->parent(), nullptr);
  EXPECT_TRUE(bar->item(UnionTab::kMemberTab)->isSelected());
  EXPECT_FALSE(bar->item(UnionTab::kActivityTab)->isSelected());
  EXPECT_EQ(sentOf("allyMembers").size(), 1u);

  // Back and forth: each switch builds the page again.
  const Ref<VxNode> members(bar->page());
  bar->changeTab(UnionTab::kAuditTab);
  bar->changeTab(UnionTab::kMemberTab);
  EXPECT_NE(bar->page(), members.get());
  EXPECT_EQ(sentOf("allyMembers").size(), 2u);

  // A touch ending outside every item changes nothing.
  const Ref<VxNode> shown(bar->page());
  tapAt(CGPoint{2, 2});
  EXPECT_EQ(bar->page(), shown.get());
}

TEST_F(UnionPanelTest, ARefreshRenewsThePageAndRebuildsTheBarOnlyForANewDuty) {
  UnionPanel* window = openWindow(Idiom::Pad, 6);
  ASSERT_NE(window, nullptr);
  window->unionTab()->changeTab(UnionTab::kMemberTab);
  const Ref<UnionInfo> page(window->unionInfo());
  const Ref<UnionTab> bar(window->unionTab());
  EXPECT_EQ(tabTypes(bar.get()), (std::vector<int>{1, 4, 2}));

  // The same duty: a fresh page in the same place, the same bar.
  window->updateBaseInfo();
  answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(6, 2, 50))));
  ASSERT_NE(window->unionInfo(), nullptr);
  EXPECT_NE(window->unionInfo(), page.get());
  EXPECT_EQ(page->parent(), nullptr);
  EXPECT_EQ(window->unionInfo()->position().x, page->position().x);
  EXPECT_EQ(window->unionInfo()->position().y, page->position().y);
  EXPECT_EQ(window->unionTab(), bar.get());
  EXPECT_EQ(platform::intValue(platform::get(window->info(), "exp")), 50);

  // Promoted to elder: the audit tab comes, the members' tab still shown.
  window->updateBaseInfo();
  answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(3))));
  ASSERT_NE(window->unionTab(), nullptr);
  EXPECT_NE(window->unionTab(), bar.get());
  EXPECT_EQ(bar->parent(), nullptr);
  EXPECT_EQ(tabTypes(window->unionTab()), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(window->unionTab()->tabType(), UnionTab::kMemberTab);
  EXPECT_EQ(window->unionTab()->position().x, bar->position().x);

  // Demoted so that the tab shown goes: the first tab.
  window->unionTab()->changeTab(UnionTab::kAuditTab);
  window->updateBaseInfo();
  answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(6))));
  EXPECT_EQ(tabTypes(window->unionTab()), (std::vector<int>{1, 4, 2}));
  EXPECT_EQ(window->unionTab()->tabType(), UnionTab::kActivityTab);

  // A refresh that fails: the list face.
  window->updateBaseInfo();
  answer("allyOwn", failure("allyOwn"));
  EXPECT_EQ(window->unionInfo(), nullptr);
  EXPECT_EQ(window->unionTab(), nullptr);
  EXPECT_NE(window->listFace(), nullptr);
}

TEST_F(UnionPanelTest, TheRemovalPushClosesTheWindowAndTheRecordGoesWithIt) {
  UnionPanel* window = openWindow(Idiom::Phone, 2);
  ASSERT_NE(window, nullptr);
  GameConnection::post(kConnPost_KickApply_success);
  advance(0.1);
  EXPECT_EQ(window_->parent(), nullptr);
  EXPECT_EQ(UnionPanel::instance(), nullptr);
  EXPECT_FALSE(window_->hasInfo());
}

TEST_F(UnionPanelTest, ASavedNoticeReachesTheRecordThePlayerAndThePage) {
  UnionPanel* window = startWindow(Idiom::Pad);
  ASSERT_NE(window, nullptr);
  window->updatePost("新公告", "新简介");
  EXPECT_FALSE(window->hasInfo()) << "nothing without a record";
  answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(1))));
  ASSERT_NE(window->unionInfo(), nullptr);
  EXPECT_EQ(window->unionInfo()->noticeLabel()->string(), "旧公告");

  window->updatePost("新公告", "新简介");
  EXPECT_EQ(platform::stringValue(platform::get(window->info(), "post")), "新公告");
  EXPECT_EQ(platform::stringValue(platform::get(window->info(), "info")), "新简介");
  EXPECT_EQ(platform::stringValue(platform::get(playerAlly(), "post")), "新公告");
  EXPECT_EQ(window->unionInfo()->noticeLabel()->string(), "新公告");
}

TEST_F(UnionPanelTest, EveryTouchInTheWindowIsRecordedWhereItBegan) {
  UnionPanel* window = openWindow(Idiom::Pad, 1);
  ASSERT_NE(window, nullptr);
  tapAt(CGPoint{300, 200});
  EXPECT_FLOAT_EQ(window->touchPoint().x, 300);
  EXPECT_FLOAT_EQ(window->touchPoint().y, 200);
  tapAt(centreOf(window->unionTab()->item(UnionTab::kTrendsTab)));
  EXPECT_FLOAT_EQ(window->touchPoint().x, centreOf(window->unionTab()->item(UnionTab::kTrendsTab)).x);
  EXPECT_EQ(window->unionTab()->tabType(), UnionTab::kTrendsTab) << "the recorder lets the touch go on";
}

// The window's caption hangs over the top of the frame, where the tall
// phone's frame (not stretched upright as on the other phone) has the tabs
// close under it: it covers no tab's face and not the information page.
TEST_F(UnionPanelTest, TheCaptionCoversNeitherTheTabsNorThePage) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    if (window_) {
      window_->removeFromParentAndCleanup(true);
      window_ = nullptr;
    }
    UnionPanel* window = openWindow(device.idiom, 1, 1, 100, device.tall);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->caption(), nullptr);
    ASSERT_NE(window->unionTab(), nullptr);
    const CGRect caption = vxtest::worldBox(window->caption());
    std::vector<std::pair<std::string, VxNode*>> judged{{"the page", window->unionInfo()}};
    for (const Ref<UnionTabItem>& item : window->unionTab()->tabItems()) {
      judged.emplace_back(item->label()->string(), item->face());
    }
    for (const auto& [name, node] : judged) {
      ASSERT_NE(node, nullptr) << name;
      const CGRect box = vxtest::worldBox(node);
      const bool across = caption.origin.x < box.origin.x + box.size.width - 0.01f &&
                          box.origin.x < caption.origin.x + caption.size.width - 0.01f;
      if (!across) continue;
      EXPECT_GE(caption.origin.y + 0.01f, box.origin.y + box.size.height)
          << name << ": the caption's bottom at " << caption.origin.y << " under its top at "
          << box.origin.y + box.size.height;
    }
  }
}

}  // namespace
}  // namespace guildwindowtest
