// The description pop-up beside a bag slot: which buttons each kind of record
// gets and where they stand on both devices, the description's height, and
// what each button hands to the hero panel before the pop-up goes.

#include "items/ItemDescribetion.h"

#include <gtest/gtest.h>

#include "tests/items/HeroPanelFixture.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"

namespace heropaneltest {
namespace {

using Action = ItemDescribetion::Action;

class ItemDescribetionTest : public HeroPanelFixture {
 protected:
  ItemDescribetion* show(std::int32_t id, std::int32_t type) {
    popup_ = ItemDescribetion::showDescribetion(id, type);
    scene_->addChild(popup_);
    return popup_.get();
  }
  VxSimpleButton* button(int tag) const { return dynamic_cast<VxSimpleButton*>(popup_->getChildByTag(tag)); }

  Ref<ItemDescribetion> popup_;
};

TEST_F(ItemDescribetionTest, EachKindOfRecordGetsItsButtons) {
  enterPlayer(Idiom::Pad);
  struct Case {
    const char* what;
    std::int32_t id, type;
    std::vector<platform::Selector<platform::Object*>> calls;  // left (101), right (102); or centred (102)
  };
  const auto equip = VX_SEL(ItemDescribetion::doEquipment);
  const auto sell = VX_SEL(ItemDescribetion::doSell);
  const auto merge = VX_SEL(ItemDescribetion::doMerge);
  const auto get = VX_SEL(ItemDescribetion::doGet);
  const auto open = VX_SEL(ItemDescribetion::doOpen);
  for (const Case& c : {Case{"equipment", 601, 1, {equip, sell}}, Case{"fate", 801, 2, {sell}},
                        Case{"chip", 702, 3, {merge, sell}}, Case{"chest", 704, 3, {open}},
                        Case{"gift", 705, 3, {get}}, Case{"material", 701, 3, {sell}},
                        Case{"unknown stack", 999, 3, {sell}}}) {
    SCOPED_TRACE(c.what);
    show(c.id, c.type);
    if (c.calls.size() == 2) {
      ASSERT_NE(button(ItemDescribetion::kLeftTag), nullptr);
      EXPECT_TRUE(button(ItemDescribetion::kLeftTag)->call() == c.calls[0]);
      EXPECT_EQ(button(ItemDescribetion::kLeftTag)->anchorPoint().x, 0);
      ASSERT_NE(button(ItemDescribetion::kRightTag), nullptr);
      EXPECT_TRUE(button(ItemDescribetion::kRightTag)->call() == c.calls[1]);
      EXPECT_EQ(button(ItemDescribetion::kRightTag)->anchorPoint().x, 1);
    } else {
      EXPECT_EQ(button(ItemDescribetion::kLeftTag), nullptr);
      ASSERT_NE(button(ItemDescribetion::kRightTag), nullptr);
      EXPECT_TRUE(button(ItemDescribetion::kRightTag)->call() == c.calls[0]);
      EXPECT_EQ(button(ItemDescribetion::kRightTag)->anchorPoint().x, 0.5f);
      EXPECT_FLOAT_EQ(button(ItemDescribetion::kRightTag)->position().x, 100);
    }
    popup_->removeFromParentAndCleanup(true);
  }
}

TEST_F(ItemDescribetionTest, ButtonsStandAtTheEdgesScaledOnThePhone) {
  struct Case {
    Idiom idiom;
    float left, right, y, scale, width;
  };
  for (const Case& c : {Case{Idiom::Pad, 20, 180, 10, 1, 200}, Case{Idiom::Phone, 2, 98, 5, 1.3f, 100}}) {
    SCOPED_TRACE(c.width);
    enterPlayer(c.idiom);
    show(601, 1);
    EXPECT_FLOAT_EQ(popup_->contentSize().width, c.width);
    for (auto [tag, x] : {std::pair{ItemDescribetion::kLeftTag, c.left}, std::pair{ItemDescribetion::kRightTag, c.right}}) {
      ASSERT_NE(button(tag), nullptr);
      EXPECT_FLOAT_EQ(button(tag)->position().x, x);
      EXPECT_FLOAT_EQ(button(tag)->position().y, c.y);
      EXPECT_FLOAT_EQ(button(tag)->scale(), c.scale);
    }
    popup_->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

TEST_F(ItemDescribetionTest, TheDescriptionSetsTheHeightAndAMissingOneKeepsIt) {
  enterPlayer(Idiom::Phone);
  show(601, 1);
  gameui::StringSprite* text = nullptr;
  for (std::uint32_t i = 0; i < popup_->children()->count(); ++i) {
    if (auto* found = dynamic_cast<gameui::StringSprite*>(popup_->children()->objectAtIndex(i))) text = found;
  }
  ASSERT_NE(text, nullptr);
  EXPECT_FLOAT_EQ(popup_->contentSize().height, text->contentSize().height + 25);
  EXPECT_FLOAT_EQ(text->position().y, popup_->contentSize().height / 2 + 10);
  popup_->removeFromParentAndCleanup(true);

  // No such record: no text, the first height, the sell button alone.
  show(999, 1);
  EXPECT_FLOAT_EQ(popup_->contentSize().height, 150);
  EXPECT_NE(button(ItemDescribetion::kLeftTag), nullptr);
}

// In a holder drawn shrunk (the smaller phone's window at 0.85), a phone's
// pop-up undoes the shrinking, growing from its upper right corner, so that
// its smallest letters show at 9 points; the pad's, one in an unshrunk
// holder and one in a holder shrunk past reading are left as they are.
TEST_F(ItemDescribetionTest, APhonesPopupShowsAtTheScreensScaleInAShrunkHolder) {
  struct Case {
    Idiom idiom;
    float holderScale;
    bool undone;
  };
  for (const Case& c : {Case{Idiom::Phone, 0.85f, true}, Case{Idiom::Phone, 1, false},
                        Case{Idiom::Phone, 0.4f, false}, Case{Idiom::Pad, 0.85f, false}}) {
    SCOPED_TRACE(testing::Message() << (c.idiom == Idiom::Pad ? "pad " : "phone ") << c.holderScale);
    enterPlayer(c.idiom);
    Ref<VxNode> holder = VxNode::node();
    holder->setScale(c.holderScale);
    scene_->addChild(holder);
    popup_ = ItemDescribetion::showDescribetion(601, 1);
    popup_->setPosition(CGPoint{40, 30});
    holder->addChild(popup_);
    const CGSize size = popup_->contentSize();
    const float drawn = c.holderScale * popup_->scaleY();
    if (c.undone) {
      EXPECT_NEAR(drawn, 1.0f, 0.002f);
      EXPECT_GE(drawn, 1.0f);
      // The upper right corner is where it was.
      const CGPoint corner = popup_->convertToWorldSpace(CGPoint{size.width, size.height});
      EXPECT_NEAR(corner.x, (40 + size.width) * c.holderScale, 0.01f);
      EXPECT_NEAR(corner.y, (30 + size.height) * c.holderScale, 0.01f);
      gameui::StringSprite* text = nullptr;
      for (std::uint32_t i = 0; i < popup_->children()->count(); ++i) {
        if (auto* found = dynamic_cast<gameui::StringSprite*>(popup_->children()->objectAtIndex(i)))
          text = found;
      }
      ASSERT_NE(text, nullptr);
      for (const auto& glyph : text->layout().glyphs) EXPECT_GE(glyph.fontSize * drawn, 9.0f) << glyph.glyph;
    } else {
      EXPECT_FLOAT_EQ(popup_->scale(), 1.0f);
    }
    holder->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

// The box hides the bag behind it: its pixels are the same over a red and
// over a blue screen, on both devices.
TEST_F(ItemDescribetionTest, TheBoxIsOpaque) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    enterPlayer(idiom);
    ItemDescribetion* popup = show(601, 1);
    popup->setPosition(CGPoint{20, 10});
    // Past the outline.
    EXPECT_EQ(seeThroughPixels(popup, 2), 0);
    popup->removeFromParentAndCleanup(true);
  }
}

TEST_F(ItemDescribetionTest, EachButtonHandsItsActionOverAndThePopupGoes) {
  enterPlayer(Idiom::Pad);
  NotingHeroPanel& panel = notingPanel();
  helper().addBatchItem(603, 1);

  show(601, 1)->doEquipment(nullptr);
  EXPECT_EQ(popup_->parent(), nullptr);
  show(702, 3)->doMerge(nullptr);
  EXPECT_EQ(popup_->parent(), nullptr);
  show(705, 3)->doGet(nullptr);
  show(704, 3)->doOpen(nullptr);
  // Selling replaces the selection by this record alone.
  show(801, 2)->doSell(nullptr);
  EXPECT_EQ(popup_->parent(), nullptr);
  EXPECT_EQ(panel.names(), (std::vector<std::string>{"requestShiftWithDescribetion", "doUseItem", "doUseItem",
                                                     "doUseItem", "requestSellWithDescribetion"}));
  EXPECT_EQ(panel.calls[0].a, Value(601));
  EXPECT_EQ(panel.calls[1].a, Value(702));
  EXPECT_EQ(panel.calls[1].b, Value(3));
  EXPECT_EQ(Value(helper().batchs()), gamelinktest::json(R"({"fate": [801]})"));
}

}  // namespace
}  // namespace heropaneltest
