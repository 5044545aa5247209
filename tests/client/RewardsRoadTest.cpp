// A new player's rewards on the road, against the stand-in, by taps and
// typed text:
// - the reward code: the activity window's code tab, a tap on its strip, the
//   code typed, a tap on "get"; the stand-in records the code as used and
//   the client holds and toasts what it gave;
// - the merchant: a tap on a silver cell's buy button; the stand-in records
//   the sale, the cell turns bought and the client holds the goods and the
//   silver left;
// - the daily achievement the sale reached: its row in the activity window
//   offers the reward, a tap takes it; the stand-in records it taken, the
//   row no longer offers it and the client holds the reward.
// The screens are kept as pictures under
// <build>/test-output/client-road/rewards-*.png.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "engine/support/VxArray.h"
#include "events/ActivityKey.h"
#include "events/ActivityPanel.h"
#include "events/ActivityTab.h"
#include "events/Businessman.h"
#include "events/GoodsItem.h"
#include "events/SuccessComponent.h"
#include "platform/app/TextInput.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"

namespace {

class RewardsRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void SetUp() override {
    ClientRoadFixture::SetUp();
    servers_.game().keepRequests();
  }
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    ClientRoadFixture::TearDown();
  }

  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  template <class T>
  static void under(VxNode* node, std::vector<T*>& found) {
    if (!node) return;
    if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
      under(static_cast<VxNode*>(node->children()->objectAtIndex(i)), found);
  }
  template <class T>
  static std::vector<T*> under(VxNode* node) {
    std::vector<T*> found;
    under(node, found);
    return found;
  }
  static bool windowOpen(int type) {
    gameui::Window* windows = gameui::Window::existing();
    return windows && windows->isHasWindowByType(type);
  }
  void closeWindow(int type) {
    gameui::Window::existing()->removeWindow(type);
    ASSERT_TRUE(pumpUntil([&] { return !windowOpen(type) && !realWorkOutstanding(); }));
    advance(1.0);
  }
  // A copy of what the stand-in keeps for the character.
  boost::json::object stored(std::int64_t characterId) {
    boost::json::object copy;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) { copy = r; }));
    return copy;
  }
  // The numbers of a list at a path of the record ("merchant", "bought").
  static std::vector<std::int64_t> storedNumbers(const boost::json::object& record, const char* part,
                                                 const char* list) {
    std::vector<std::int64_t> numbers;
    const auto* inner = record.if_contains(part);
    if (!inner || !inner->is_object()) return numbers;
    const auto* values = inner->as_object().if_contains(list);
    if (!values || !values->is_array()) return numbers;
    for (const auto& v : values->as_array()) {
      if (v.is_number()) numbers.push_back(v.to_number<std::int64_t>());
    }
    return numbers;
  }
  static bool holds(const std::vector<std::int64_t>& numbers, std::int64_t n) {
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
  }
  int shopBuys() {
    const auto& received = servers_.game().received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [](const standin::Request& r) { return r.action == "shopBuy"; }));
  }
  bool toastHas(const std::string& text) const {
    const std::vector<std::string> toasts = toastTexts();
    return std::any_of(toasts.begin(), toasts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
  }
  // The activity window open on the tab of `tabId`, chosen by a tap.
  ActivityPanel* activityOnTab(std::int64_t tabId) {
    if (!windowOpen(ActivityPanel::kWindowType)) gameui::Window::shared()->showWindow(ActivityPanel::kWindowType);
    EXPECT_TRUE(pumpUntil([] {
      ActivityPanel* panel = ActivityPanel::shared();
      return panel && panel->tabsManager() && !panel->tabsManager()->menuUIData().empty() && !realWorkOutstanding();
    }));
    advance(1.0);
    ActivityPanel* panel = ActivityPanel::shared();
    if (!panel) return nullptr;
    for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData()) {
      if (tab->activityId() != tabId) continue;
      tap(centreOf(tab.get()));
      EXPECT_TRUE(pumpUntil([&] { return panel->selectRecord() == tabId && !realWorkOutstanding(); }));
      advance(1.0);
      return panel;
    }
    ADD_FAILURE() << "no tab " << tabId;
    return nullptr;
  }

  static constexpr std::int64_t kCodeTab = 101;  // the sample world's code banner
};

TEST_F(RewardsRoadTest, ACodeAPurchaseAndTheAchievementItReachedGoToTheRecordAndShow) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t id = createAndEnter("奖励少侠");
  ASSERT_GT(id, 0);
  advance(1.5);
  GameConfigure& client = GameConfigure::shared();

  // The code: 50 ingots and 5000 silver.
  const std::int32_t silver = client.getPlayerMoney();
  const std::int32_t ingots = client.getPlayerCoin2();
  ActivityPanel* panel = activityOnTab(kCodeTab);
  ASSERT_NE(panel, nullptr);
  const std::vector<ActivityKey*> entries = under<ActivityKey>(panel->content());
  ASSERT_EQ(entries.size(), 1u);
  ActivityKey* entry = entries.front();
  tap(centreOf(entry->getChildByTag(ActivityKey::kEntryTag)));
  advance(0.3);
  ASSERT_NE(entry->keyInput(), nullptr);
  ASSERT_TRUE(entry->keyInput()->isFirstResponder());
  view_->textInput({platform::TextInputEvent::Kind::Insert, "VEXGIFT2024"});
  tap(centreOf(entry->getChildByTag(ActivityKey::kGetTag)));
  ASSERT_TRUE(pumpUntil([&] { return client.getPlayerCoin2() != ingots && !realWorkOutstanding(); }, 30.0));
  {
    const boost::json::object record = stored(id);
    const auto* used = record.if_contains("rewardCodes");
    ASSERT_TRUE(used && used->is_array());
    ASSERT_EQ(used->as_array().size(), 1u);
    EXPECT_EQ(used->as_array()[0], "VEXGIFT2024");
  }
  EXPECT_EQ(client.getPlayerCoin2(), ingots + 50);
  EXPECT_EQ(client.getPlayerMoney(), silver + 5000);
  EXPECT_TRUE(toastHas("50") && toastHas("5000")) << "the toasts tell what the code gave";
  saveScreen("rewards-1-code-taken");
  ASSERT_NO_FATAL_FAILURE(closeWindow(ActivityPanel::kWindowType));

  // The merchant: goods 1, one salve for 100 silver.
  const std::int32_t silverBefore = client.getPlayerMoney();
  const std::int32_t salves = client.getPlayerItemCountByIid(101);
  gameui::Window::shared()->showWindow(Businessman::kWindowType);
  ASSERT_TRUE(pumpUntil([] {
    auto* shop = dynamic_cast<Businessman*>(gameui::Window::existing()->getChildByTag(Businessman::kWindowType));
    return shop && !shop->goodsArray().empty() && !realWorkOutstanding();
  }));
  advance(1.0);
  auto* shop = dynamic_cast<Businessman*>(gameui::Window::existing()->getChildByTag(Businessman::kWindowType));
  GoodsItem* salve = nullptr;
  for (const Ref<GoodsItem>& cell : shop->goodsArray()) {
    if (cell->goodsId() == 1) salve = cell.get();
  }
  ASSERT_NE(salve, nullptr) << "goods 1 is on offer";
  ASSERT_NE(salve->button(), nullptr);
  tap(centreOf(salve->button()));
  ASSERT_TRUE(pumpUntil([&] { return client.getPlayerMoney() != silverBefore && !realWorkOutstanding(); }, 30.0));
  EXPECT_TRUE(holds(storedNumbers(stored(id), "merchant", "bought"), 1)) << "the stand-in sold goods 1";
  ASSERT_NE(salve->button(), nullptr);
  EXPECT_EQ(salve->button()->tag(), 0) << "the cell shows it bought";
  tap(centreOf(salve->button()));
  advance(1.0);
  EXPECT_EQ(shopBuys(), 1) << "a bought cell sells no more";
  EXPECT_EQ(client.getPlayerMoney(), silverBefore - 100);
  EXPECT_EQ(client.getPlayerItemCountByIid(101), salves + 1);
  EXPECT_TRUE(toastHas("金疮药")) << "the toast tells what was bought";
  saveScreen("rewards-2-merchant-sold");
  ASSERT_NO_FATAL_FAILURE(closeWindow(Businessman::kWindowType));

  // The daily achievement of a purchase: 200 silver and two sitting pills.
  const std::int32_t silverThen = client.getPlayerMoney();
  panel = activityOnTab(ActivityPanel::kDailyAchievementsTab);
  ASSERT_NE(panel, nullptr);
  // A row offers its reward by a button; not reached and taken are pictures.
  auto offers = [](SuccessComponent* row) {
    return row && dynamic_cast<VxSimpleButton*>(row->getChildByTag(SuccessComponent::kStateTag)) != nullptr;
  };
  auto rowOf = [&](std::int64_t achievement) -> SuccessComponent* {
    for (SuccessComponent* row : under<SuccessComponent>(panel->content())) {
      if (row->successId() == achievement) return row;
    }
    return nullptr;
  };
  // Rows draw their parts once drawn on the screen.
  ASSERT_TRUE(pumpUntil(
      [&] {
        director_->drawScene();
        return offers(rowOf(3));
      },
      30.0))
      << "the row offers the reward the sale reached";
  tap(centreOf(rowOf(3)->getChildByTag(SuccessComponent::kStateTag)));
  ASSERT_TRUE(pumpUntil([&] { return client.getPlayerMoney() != silverThen && !realWorkOutstanding(); }, 30.0));
  {
    const boost::json::object record = stored(id);
    EXPECT_TRUE(holds(storedNumbers(record, "achi", "dayTaken"), 3)) << "the stand-in gave it";
  }
  EXPECT_EQ(client.getPlayerMoney(), silverThen + 200);
  ASSERT_TRUE(pumpUntil(
      [&] {
        director_->drawScene();
        return rowOf(3) && !offers(rowOf(3)) && rowOf(3)->getChildByTag(SuccessComponent::kStateTag);
      },
      30.0))
      << "the row shows it taken";
  saveScreen("rewards-3-achievement-taken");
}

}  // namespace
