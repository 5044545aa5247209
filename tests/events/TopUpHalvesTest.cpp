// The VIP detail and the package list inside the top-up window (their
// parts filled in), and the window with both halves on every device judged
// by the layout check: the pages, bar and texts, and the cells with their
// marks and badges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "events/ExchangeDetail.h"
#include "events/ExchangeItem.h"
#include "events/ExchangeManager.h"
#include "events/ExchangePanel.h"
#include "events/ExchangeParts.h"
#include "tests/events/VipFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/WindowContentBox.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace eventstest {
namespace {

// A "goodsList" reply of packages of those ingots, ids from 11.
std::string topUpGoodsReply(const std::vector<int>& coins) {
  std::string list;
  int id = 11;
  for (int coin : coins) {
    if (!list.empty()) list += ",";
    list += R"({"id":)" + std::to_string(id++) + R"(,"coin":)" + std::to_string(coin) + R"(,"freeCoin":)" +
            std::to_string(coin >= 1000 ? coin / 10 : 0) + R"(,"name":"元宝)" + std::to_string(coin) + "\"}";
  }
  return R"({"s":1,"f":"goodsList","d":[)" + list + "]}";
}

class TopUpHalvesTest : public VipFixture {
 protected:
  void SetUp() override {
    VipFixture::SetUp();
    ExchangePanel::setParts(vipTopUpParts());
  }
  void TearDown() override {
    ExchangePanel::setParts({});
    VipFixture::TearDown();
  }
  ExchangePanel* openTopUp() {
    start(Idiom::Pad);
    gameui::Window::shared()->showWindow(ExchangePanel::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<ExchangePanel*>(host->getChildByTag(ExchangePanel::kWindowType)) : nullptr;
  }
};

TEST_F(TopUpHalvesTest, TheWindowShowsTheDetailAndOrdersTheTappedPackage) {
  setVipPlayer(3, 250);
  ExchangePanel* panel = openTopUp();
  ASSERT_NE(panel, nullptr);
  auto* detail = dynamic_cast<ExchangeDetail*>(panel->exchangeDetail());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->currentLevel(), 3);
  EXPECT_EQ(detail->amountMarkup(), "|250/400#FEF46F|");

  answer("goodsList", topUpGoodsReply({60, 300, 980}));
  auto* list = dynamic_cast<ExchangeManager*>(panel->getChildByTag(ExchangeManager::kListTag));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(panel->selectGoodsId(), 11);
  EXPECT_EQ(panel->itemList().size(), 3u);
  tapNode(list->cells()[2]);
  EXPECT_EQ(panel->selectGoodsId(), 13);
  panel->doBuyGoods();
  ASSERT_FALSE(sentOf("goodsBuy").empty());
  EXPECT_EQ(platform::intValue(platform::get(sentOf("goodsBuy").back(), "gid")), 13);

  // A later list replaces the earlier one and selects its own first package.
  panel->loadGoods();
  answer("goodsList", topUpGoodsReply({6480, 60}));
  EXPECT_EQ(panel->selectGoodsId(), 11);
  list = dynamic_cast<ExchangeManager*>(panel->getChildByTag(ExchangeManager::kListTag));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->cells().size(), 2u);
  EXPECT_EQ(panel->itemList().size(), 2u);
  // The first payment takes every mark away.
  raiseVip(4, 400);
  platform::Dict player = GameConfigure::shared().getPlayerInfo();
  player["Payed"] = 1;
  GameConfigure::shared().updatePlayerInfo(player);
  panel->updateListWithStatus();
  for (ExchangeItem* cell : list->cells()) EXPECT_FALSE(cell->isFirstExchange());
  EXPECT_EQ(detail->currentLevel(), 4);
}

class TopUpHalvesLayoutTest : public TopUpHalvesTest,
                              public ::testing::WithParamInterface<vxtest::DeviceCase> {};

TEST_P(TopUpHalvesLayoutTest, TheDetailAndTheListFitTheirBoxes) {
  watchEventsPictures();
  // The VIP pages' rows as the sample world writes them.
  ASSERT_TRUE(vxtest::storeSampleRecords({"rule"}));
  setVipPlayer(3, 250);
  // The halves as a player sees them: in the top-up window, framed and
  // centred on the screen, the list filled by the server's packages.
  start(GetParam().idiom, GetParam().tall);
  gameui::Window::shared()->showWindow(ExchangePanel::kWindowType, true);
  advance(0.5);
  gameui::Window* host = gameui::Window::existing();
  ASSERT_NE(host, nullptr);
  auto* panel = dynamic_cast<ExchangePanel*>(host->getChildByTag(ExchangePanel::kWindowType));
  ASSERT_NE(panel, nullptr);
  answer("goodsList", topUpGoodsReply({60, 300, 980, 3280, 6480}));
  ASSERT_NE(panel->getChildByTag(ExchangeManager::kListTag), nullptr);
  advance(2.5);  // every page built
  judgeEventsScreen("topup-halves", host, GetParam().profile);
  // The list and the detail stand in the middle of the frame (on the pad
  // they stood against its left side).
  const std::vector<VxNode*> boxes = vxtest::childrenOfType<gameui::MessageBox>(*panel);
  EXPECT_EQ(boxes.size(), 2u);
  vxtest::expectContentCentredInFrame(*panel, boxes);

  // Each cell's free count badge stands inside the list's box (it stood a
  // few points past its right edge), and no picture of a cell but its frames
  // lies over its count's figures (the coin stood over the last digit on a
  // phone).
  auto* list = dynamic_cast<ExchangeManager*>(panel->getChildByTag(ExchangeManager::kListTag));
  ASSERT_NE(list, nullptr);
  const CGRect listBox = vxtest::worldBox(list);
  int badges = 0;
  for (ExchangeItem* cell : list->cells()) {
    if (VxNode* badge = cell->getChildByTag(ExchangeItem::kBadgeTag)) {
      ++badges;
      const CGRect box = vxtest::worldBox(badge);
      EXPECT_GE(box.origin.x, listBox.origin.x);
      EXPECT_LE(box.origin.x + box.size.width, listBox.origin.x + listBox.size.width)
          << "badge past the list";
      const CGRect own = vxtest::worldBox(cell);
      EXPECT_LE(box.origin.x + box.size.width, own.origin.x + own.size.width) << "badge past its cell";
    }
    std::vector<VxLabelTTF*> labels;
    std::vector<VxSprite*> pictures;
    for (std::uint32_t i = 0; cell->children() && i < cell->children()->count(); ++i) {
      auto* child = static_cast<VxNode*>(cell->children()->objectAtIndex(i));
      if (!child->visible()) continue;
      if (auto* label = dynamic_cast<VxLabelTTF*>(child)) {
        labels.push_back(label);
        continue;
      }
      auto* picture = dynamic_cast<VxSprite*>(child);
      // The frames fill the cell from its corner.
      if (picture && !(child->position().x == 0 && child->position().y == 0)) pictures.push_back(picture);
    }
    for (VxLabelTTF* label : labels) {
      if (label->string().find_first_not_of("0123456789") != std::string::npos) continue;
      for (VxSprite* picture : pictures) {
        const CGRect figures = vxtest::worldBox(label), over = vxtest::worldBox(picture);
        EXPECT_FALSE(vxtest::overlap(figures, over))
            << "a picture over the count " << label->string() << ": the count from x " << figures.origin.x
            << " to " << figures.origin.x + figures.size.width << ", the picture from x " << over.origin.x
            << " to " << over.origin.x + over.size.width;
      }
    }
  }
  EXPECT_EQ(badges, 2) << "the packages of 3280 and 6480 have free ingots";
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, TopUpHalvesLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace eventstest
