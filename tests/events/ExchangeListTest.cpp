// The top-up package list: each cell's look from its ingots, badges and
// marks, and the list view's drag, tap, selection and spring-back.

#include <gtest/gtest.h>

#include "events/ExchangeItem.h"
#include "events/ExchangeManager.h"
#include "tests/events/VipFixture.h"

namespace eventstest {
namespace {

TEST(ExchangeItemLookTest, IngotsChooseTheLookAtEachBoundary) {
  struct Case {
    std::int64_t coins;
    std::int32_t level;
    const char* picture;
  };
  for (const Case& c : {Case{0, 0, "images/ui/common/exchange1.png"}, Case{100, 0, "images/ui/common/exchange1.png"},
                        Case{101, 1, "images/ui/common/exchange2.png"}, Case{500, 1, "images/ui/common/exchange2.png"},
                        Case{501, 2, "images/ui/common/exchange3.png"}, Case{1000, 2, "images/ui/common/exchange3.png"},
                        Case{1001, 3, "images/ui/common/exchange4.png"}, Case{5000, 3, "images/ui/common/exchange4.png"},
                        Case{5001, 4, "images/ui/common/exchange5.png"}}) {
    SCOPED_TRACE(c.coins);
    EXPECT_EQ(ExchangeItem::levelForCoins(c.coins), c.level);
    EXPECT_STREQ(ExchangeItem::packagePicture(c.level), c.picture);
  }
  // Levels 1 and 2 share their frames, as do 3 and 4 and any other value.
  EXPECT_STREQ(ExchangeItem::normalFrame(0), "images/ui/panel/p30.png");
  EXPECT_STREQ(ExchangeItem::selectedFrame(2), "images/ui/panel/p33.png");
  EXPECT_STREQ(ExchangeItem::normalFrame(9), "images/ui/panel/p34.png");
  EXPECT_STREQ(ExchangeItem::packagePicture(-1), "images/ui/common/exchange5.png");
}

class ExchangeListTest : public VipFixture {
 protected:
  // The list of the packages on the scene at the list's place.
  ExchangeManager* showList(const std::vector<int>& coins, bool firstOpen = true) {
    start(Idiom::Pad);
    selected_ = 0;
    Ref<ExchangeManager> list = ExchangeManager::buildList(packages(coins), firstOpen, &selected_);
    if (!list) return nullptr;
    list->setPosition(CGPoint{27, 20});
    list->setSelectCall([this](std::int32_t gid) { selected_ = gid; });
    scene_->addChild(list, 1);
    advance(0.1);
    return list.get();
  }
  // The cell's middle in the window.
  static CGPoint middleOf(ExchangeItem* cell) {
    const CGSize size = cell->contentSize();
    return cell->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static std::vector<std::int32_t> selectedIds(ExchangeManager* list) {
    std::vector<std::int32_t> ids;
    for (ExchangeItem* cell : list->cells()) {
      if (cell->isSelected()) ids.push_back(cell->gid());
    }
    return ids;
  }
  // The first move starts the drag where it is; the next ones move the list.
  void drag(CGPoint from, CGPoint to) {
    send(platform::TouchPhase::Began, from);
    send(platform::TouchPhase::Moved, from);
    send(platform::TouchPhase::Moved, to);
    send(platform::TouchPhase::Ended, to);
  }

  std::int32_t selected_ = 0;
};

TEST_F(ExchangeListTest, CellsStackFromTheTopWithTheFirstSelected) {
  ExchangeManager* list = showList({60, 300, 980, 3000, 6480});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tag(), ExchangeManager::kListTag);
  EXPECT_EQ(selected_, 1);
  const std::vector<ExchangeItem*> cells = list->cells();
  ASSERT_EQ(cells.size(), 5u);
  // 2 x 13 + 5 x 86 + 4 x 8 = 488: shorter than the view, so the layer is
  // the view's height and the first cell sits 13 below its top.
  EXPECT_FLOAT_EQ(list->contentLayer()->contentSize().height, 489);
  EXPECT_FLOAT_EQ(list->contentLayer()->position().y, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(cells[i]->position().x, 13);
    EXPECT_FLOAT_EQ(cells[i]->position().y, 489 - 13 - 8.0f * i - 86.0f * (i + 1));
    EXPECT_EQ(cells[i]->tag(), cells[i]->gid() + ExchangeItem::kCellTagBase);
    EXPECT_EQ(cells[i]->level(), static_cast<std::int32_t>(i));
    EXPECT_EQ(cells[i]->isSelected(), i == 0);
    EXPECT_EQ(cells[i]->selectedIcon() && cells[i]->selectedIcon()->visible(), i == 0);
    EXPECT_TRUE(cells[i]->isFirstExchange());
    EXPECT_NE(cells[i]->getChildByTag(ExchangeItem::kFirstMarkTag), nullptr);
    // Only the packages of 1000 ingots or more give free ones here.
    EXPECT_EQ(cells[i]->getChildByTag(ExchangeItem::kBadgeTag) != nullptr, i >= 3);
  }
  // After the first payment every mark goes at once.
  list->updateListWithStatus(false);
  for (ExchangeItem* cell : list->cells()) {
    EXPECT_FALSE(cell->isFirstExchange());
    EXPECT_EQ(cell->getChildByTag(ExchangeItem::kFirstMarkTag), nullptr);
  }
  EXPECT_EQ(ExchangeManager::buildList(platform::List{}, true, &selected_), nullptr);
}

TEST_F(ExchangeListTest, TapsAndSmallDragsSelectWhileGapsAndLongDragsDoNot) {
  ExchangeManager* list = showList({60, 300, 980});
  ASSERT_NE(list, nullptr);
  std::vector<ExchangeItem*> cells = list->cells();
  ASSERT_EQ(cells.size(), 3u);

  tap(middleOf(cells[2]));
  EXPECT_EQ(selected_, 3);
  EXPECT_EQ(selectedIds(list), std::vector<std::int32_t>{3});

  // Between the first two cells: nothing changes.
  const CGPoint gap = list->contentLayer()->convertToWorldSpace(CGPoint{100, 489 - 13 - 86 - 4});
  tap(gap);
  EXPECT_EQ(selected_, 3);
  EXPECT_EQ(selectedIds(list), std::vector<std::int32_t>{3});

  // A touch that moves under 10 points is still a tap; 10 or more is a drag.
  const CGPoint second = middleOf(cells[1]);
  drag(second, CGPoint{second.x, second.y + 9});
  EXPECT_EQ(selected_, 2);
  advance(1.5);
  drag(middleOf(cells[0]), CGPoint{middleOf(cells[0]).x, middleOf(cells[0]).y - 10});
  EXPECT_EQ(selected_, 2);
  EXPECT_EQ(selectedIds(list), std::vector<std::int32_t>{2});

  // A touch outside the view is not the list's.
  tap(CGPoint{5, 5});
  EXPECT_EQ(list->state(), 0);
}

TEST_F(ExchangeListTest, DragsSpringBackWithinTheListsLimits) {
  struct Case {
    const char* name;
    std::vector<int> coins;
    float drag;    // upwards, in points
    float restsAt;  // the layer's y once it has sprung back
  };
  // Eight cells: 2 x 13 + 8 x 86 + 7 x 8 = 770 high in a 489 view.
  const std::vector<int> eight{60, 120, 300, 600, 980, 1980, 3280, 6480};
  for (const Case& c : {Case{"short list pulled down", {60, 300}, -120, 0},
                        Case{"short list pushed up", {60, 300}, 120, 0},
                        Case{"long list scrolled inside", eight, 200, -281 + 200},
                        Case{"long list pushed past its end", eight, 500, 0},
                        Case{"long list pulled past its top", eight, -60, -281}}) {
    SCOPED_TRACE(c.name);
    ExchangeManager* list = showList(c.coins);
    ASSERT_NE(list, nullptr);
    VxNode* layer = list->contentLayer();
    const float startY = layer->position().y;
    const CGPoint from = list->convertToWorldSpace(CGPoint{150, 240});
    send(platform::TouchPhase::Began, from);
    send(platform::TouchPhase::Moved, from);
    send(platform::TouchPhase::Moved, CGPoint{from.x, from.y + c.drag});
    EXPECT_FLOAT_EQ(layer->position().y, startY + c.drag);
    send(platform::TouchPhase::Ended, CGPoint{from.x, from.y + c.drag});
    advance(1.5);
    EXPECT_NEAR(layer->position().y, c.restsAt, 0.01f);
    EXPECT_FLOAT_EQ(layer->position().x, 0);
    list->removeFromParentAndCleanup(true);
  }
}

}  // namespace
}  // namespace eventstest
