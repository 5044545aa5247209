// The bag view: pages and the page limit, the filter codes, adding and
// removing records, swipes, taps, holds and drags (to the hero panel and to
// the jewel window), clipping, and that a view's strip reports to its own
// view.

#include "items/ItemManager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "items/ItemCanvas.h"
#include "items/ItemTrayContainer.h"
#include "tests/items/ItemsFixture.h"
#include "ui/PageDot.h"

namespace itemstest {
namespace {

class ItemManagerTest : public ItemsFixture {
 protected:
  void TearDown() override {
    bag_ = nullptr;
    ItemsFixture::TearDown();
  }

  // The bag on the phone's scene at (100, 50), the hero panel's size.
  ItemManager* showBag(Idiom idiom = Idiom::Phone) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    bag_ = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    bag_->setPosition(CGPoint{100, 50});
    scene_->addChild(bag_, 10);
    return bag_.get();
  }

  // The filled slots in page and tag order: (type, number).
  static std::vector<std::pair<int, int>> shown(ItemManager* bag) {
    std::vector<std::pair<int, int>> out;
    ItemCanvas* canvas = bag->canvas();
    if (!canvas) return out;
    for (int k = 0; k < canvas->pageCount(); ++k) {
      for (int tag = 12 * k; tag < 12 * k + 12; ++tag) {
        auto* tray = dynamic_cast<ItemTray*>(canvas->pageAt(k)->getChildByTag(tag));
        if (tray && !tray->isNone()) out.emplace_back(tray->type(), tray->number());
      }
    }
    return out;
  }

  Ref<ItemManager> bag_;
};

TEST_F(ItemManagerTest, VipTwoShowsSevenPagesOfTheFirstEightyFourPieces) {
  datatest::PlayerRecordBuilder builder = record(30, 2);
  for (int i = 0; i < 100; ++i) builder.equipment(1000 + i, 3001 + i % 6);
  enter(builder);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);

  ASSERT_NE(bag->canvas(), nullptr);
  EXPECT_EQ(bag->canvas()->pageCount(), 7);
  const auto slots = shown(bag);
  ASSERT_EQ(slots.size(), 84u);
  EXPECT_EQ(slots.front(), std::make_pair(1, 1000));
  EXPECT_EQ(slots.back(), std::make_pair(1, 1083));
  EXPECT_EQ(bag->pageDot()->dotCount(), 7u);
}

}  // namespace
}  // namespace itemstest
