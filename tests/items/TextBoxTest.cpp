// The item detail box: the exact markup for an item stack, a fate (levels 1
// and 10, a level without effects, fate 37's description, levels out of
// range) and an equipment piece (strengthening levels 0 and 3, set effects
// with "MP" beside "MPS"); table texts escaped; a quality missing from
// "qcolors"; the box's size, buttons and its closing on the next touch.

#include <gtest/gtest.h>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/TextBox.h"
#include "items/cardDictionary.h"
#include "platform/text/FontRasterizer.h"
#include "tests/items/CardsFixture.h"
#include "tests/support/LayoutSettled.h"

namespace {

using cardstest::Dict;
using cardstest::Value;
using platform::TouchPhase;

class TextBoxTest : public cardstest::CardsFixture {
 protected:
  void SetUp() override {
    CardsFixture::SetUp();
    if (HasFatalFailure()) return;
    startOn(Idiom::Pad);
    writeDetailRows();
    startDetailRecord(1);
  }

  Ref<TextBox> box() {
    auto box = TextBox::node();
    scene_->addChild(box, 5, 135);
    return box;
  }
};

TEST_F(TextBoxTest, ItemStackText) {
  auto detail = box();
  EXPECT_EQ(detail->getItemMessageWithItemID(701),
            "铁矿石#0099ff#20#0*^8*"
            "可交易#00ee00#16#0*^20*"
            "效果:#eeeeee#16#0*"
            "打造装备用#eeeeee#16#0*^20*^20*"
            "出售价格: 15 银币#eeeeee#16#0*");
  // A quality without a colour leaves the name in the default colour.
  EXPECT_EQ(detail->getItemMessageWithItemID(702),
            "神石##20#0*^8*"
            "不可交易#ff5555#16#0*^20*"
            "效果:#eeeeee#16#0*"
            "稀有#eeeeee#16#0*^20*^20*"
            "出售价格: 1 银币#eeeeee#16#0*");
  EXPECT_EQ(detail->getItemMessageWithItemID(703), std::nullopt) << "no static row";
  EXPECT_EQ(detail->getItemMessageWithItemID(999), std::nullopt) << "no record";
}

TEST_F(TextBoxTest, FateTexts) {
  auto detail = box();
  struct Case {
    std::int32_t id;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {601,
       "天罡 1级#cc00ff#20#0*^8*"
       "可交易#00ee00#16#0*"
       "经验: #eeeeee#16#0|50/100#eeeeee#16#0*"
       "^5*效果:#eeeeee#16#0*"
       "攻击 #eeeeee#16#0|+10#00ee00#16#0*"
       "命中 #eeeeee#16#0|+1.5%#00ee00#16#0*"
       "^20*下一级效果:#eeeeee#16#0*"
       "攻击 #eeeeee#16#0|+20#00ee00#16#0*"
       "命中 #eeeeee#16#0|+2.0%#00ee00#16#0*"
       "^20*出售价格: 200 银币#eeeeee#16#0*"},
      // Level 10 has no next row: the bare experience, no next section.
      {602,
       "天罡 10级#cc00ff#20#0*^8*"
       "可交易#00ee00#16#0*"
       "经验: #eeeeee#16#0|1234#eeeeee#16#0*"
       "^5*效果:#eeeeee#16#0*"
       "攻击 #eeeeee#16#0|+100#00ee00#16#0*"
       "^20*出售价格: 200 银币#eeeeee#16#0*"},
      // No attribute above 0 at this level or the next: no headings.
      {603,
       "地煞 1级#00ff00#20#0*^8*"
       "可交易#00ee00#16#0*"
       "经验: #eeeeee#16#0|0/50#eeeeee#16#0*"
       "^20*出售价格: 20 银币#eeeeee#16#0*"},
      {604,
       "北斗 1级#ff8800#20#0*^8*"
       "可交易#00ee00#16#0*"
       "经验: #eeeeee#16#0|0#eeeeee#16#0*"
       "^5*效果:#eeeeee#16#0*"
       "防御 #eeeeee#16#0|+3#00ee00#16#0*"
       "^5*说明:#eeeeee#16#0*指引#eeeeee#16#0*"
       "^20*出售价格: 300 银币#eeeeee#16#0*"},
      {605, std::nullopt},
      {606, std::nullopt},
      {999, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(detail->getFateMessageWithItemID(c.id), c.text) << c.id;
}

TEST_F(TextBoxTest, EquipmentTexts) {
  auto detail = box();
  const std::string head =
      "青铜盔#ff8800#20#0*^8*"
      "可交易#00ee00#16#0*"
      "需要等级: 10#eeeeee#16#0*^8*"
      "装备部位: 头部#eeeeee#16#0*"
      "生命 #eeeeee#16#0|+50#00ee00#16#0*"
      "初始士气 #eeeeee#16#0|+5#00ee00#16#0*";
  // "MP" beside "MPS" stays "MP" where it stands alone, and "MPS" reads whole.
  const std::string tail =
      "^10*套装效果 (已装备0件)#888888#16#0*"
      "2件: 初始士气+5 士气+3#888888#14#0*"
      "4件: 生命+100#888888#14#0*"
      "^5*出售价格: 80 银币#eeeeee#16#0*";
  EXPECT_EQ(detail->getEquipMessageWithItemID(501), head + tail) << "level 0: no strengthening rows";
  EXPECT_EQ(detail->getEquipMessageWithItemID(502), head +
                                                        "强化+3 生命 #eeeeee#16#0|+30.0#00ee00#16#0*"
                                                        "强化+3 防御 #eeeeee#16#0|+4.0#00ee00#16#0*" +
                                                        tail);
  // Without a set row: the quality-0 colour and no set rows.
  EXPECT_EQ(detail->getEquipMessageWithItemID(503),
            "布鞋#ffffff#20#0*^8*"
            "可交易#00ee00#16#0*"
            "需要等级: 1#eeeeee#16#0*^8*"
            "装备部位: 脚部#eeeeee#16#0*"
            "^10*^5*出售价格: 5 银币#eeeeee#16#0*");
  EXPECT_EQ(detail->getEquipMessageWithItemID(504), std::nullopt);
}

TEST_F(TextBoxTest, BoxTakesTheTextsSizeAndKeepsItForMissingTexts) {
  auto detail = box();
  EXPECT_EQ(detail->contentSize(), (CGSize{200, 300}));
  detail->setMessageBoxWith(kItemSystemTypeItem, 701, 3);
  const CGSize text = detail->messageBox()->contentSize();
  ASSERT_GT(text.width, 0);
  EXPECT_EQ(detail->contentSize(), (CGSize{text.width + 20, text.height + 20}));
  EXPECT_GT(detail->messageBox()->children()->count(), 0u);
  EXPECT_EQ(detail->cardItemID(), 701);
  EXPECT_EQ(detail->cardCount(), 3);

  // Another type leaves the text; a missing record empties it and keeps the size.
  detail->setMessageBoxWith(77, 5, 1);
  EXPECT_GT(detail->messageBox()->children()->count(), 0u);
  EXPECT_EQ(detail->cardItemSysType(), 77);
  detail->setMessageBoxWith(kItemSystemTypeFate, 999, 1);
  EXPECT_EQ(detail->messageBox()->children()->count(), 0u);
  EXPECT_EQ(detail->contentSize(), (CGSize{text.width + 20, text.height + 20}));
}

// On a phone the box is drawn at half its size and its small letters are
// raised to stay readable: every segment's box still holds all its letters
// ("可交易" lost its last one), and the box holds every segment.
TEST_F(TextBoxTest, RaisedLettersOnAPhoneStayWhole) {
  startOn(Idiom::Phone);
  writeDetailRows();
  startDetailRecord(1);
  auto detail = box();
  detail->setMessageBoxWith(kItemSystemTypeEquipment, 501, 1);
  detail->setScale(0.5f);
  // The window centres the box by the size it reads once the box is scaled.
  const CGSize placed = detail->contentSize();
  scene_->visit();
  EXPECT_EQ(detail->contentSize(), placed);
  const CGSize text = detail->messageBox()->contentSize();
  // The name's row hangs from the text's top: nothing stands above it.
  EXPECT_EQ(placed, (CGSize{text.width + 20, text.height + 20})) << "the box holds its text";
  int raised = 0;
  VxArray* labels = detail->messageBox()->children();
  ASSERT_NE(labels, nullptr);
  for (std::uint32_t i = 0; i < labels->count(); ++i) {
    auto* label = dynamic_cast<VxLabelTTF*>(labels->objectAtIndex(i));
    if (!label || label->string().empty()) continue;
    SCOPED_TRACE(label->string());
    // The text asks for 14, 16 and 20 points.
    if (label->fontSize() != 14 && label->fontSize() != 16 && label->fontSize() != 20) ++raised;
    EXPECT_LE(label->position().x + label->dimensions().width, text.width) << "past the box";
    platform::TextStyle style;
    style.fontName = label->fontName();
    style.fontSize = label->fontSize() * vxContentScaleFactor;
    const auto size = platform::FontRasterizer::shared().measure(label->string(), style);
    ASSERT_TRUE(size.has_value());
    EXPECT_LE(size->width, label->dimensions().width * vxContentScaleFactor + 0.5f);
  }
  EXPECT_GT(raised, 0) << "no letters raised: the case is not shown";
}

// A box whose holder is shrunk after its text was set (a window scaled to
// fit the screen once it was built) refits to the raised letters then, not
// at its first frame: drawing moves nothing.
TEST_F(TextBoxTest, ABoxShrunkByItsHolderRefitsBeforeItIsDrawn) {
  startOn(Idiom::Phone);
  writeDetailRows();
  startDetailRecord(1);
  auto holder = VxNode::node();
  scene_->addChild(holder, 5);
  auto detail = TextBox::node();
  holder->addChild(detail);
  detail->setMessageBoxWith(kItemSystemTypeEquipment, 501, 1);
  const CGSize unscaled = detail->contentSize();
  holder->setScale(0.5f);
  EXPECT_NE(detail->contentSize(), unscaled) << "not refitted to the raised letters";
  const CGSize text = detail->messageBox()->contentSize();
  EXPECT_EQ(detail->contentSize(), (CGSize{text.width + 20, text.height + 20})) << "the box holds its text";
  const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(detail.get());
  scene_->visit();
  EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
  cardstest::expectEveryLetterInsideTheBox(*detail);
}

// Every letter of every text stands inside the box, clear of its edges (on
// a phone the name rose over the top edge), and nothing under the box shows
// through it.
TEST_F(TextBoxTest, TheBoxIsOpaqueAndHoldsEveryLetter) {
  struct Case {
    Idiom idiom;
    float scale;
    std::int32_t type, id;
  };
  const Case cases[] = {
      {Idiom::Pad, 1, kItemSystemTypeEquipment, 501},      {Idiom::Pad, 1, kItemSystemTypeFate, 601},
      {Idiom::Phone, 0.5f, kItemSystemTypeEquipment, 501}, {Idiom::Phone, 0.5f, kItemSystemTypeFate, 601},
      {Idiom::Phone, 0.5f, kItemSystemTypeItem, 701},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    startOn(c.idiom);
    auto detail = box();
    detail->setMessageBoxWith(c.type, c.id, 1);
    detail->setScale(c.scale);
    detail->setPosition(CGPoint{20, 20});
    scene_->visit();
    cardstest::expectEveryLetterInsideTheBox(*detail);
    EXPECT_EQ(seeThroughPixels(detail.get(), 2), 0);
    detail->removeFromParentAndCleanup(true);
  }
}

TEST_F(TextBoxTest, ButtonsLeaveRoomAndSpreadAlongTheBottom) {
  auto detail = box();
  int pressed = 0;
  std::vector<Ref<VxMenuItem>> items;
  for (int k = 0; k < 2; ++k) {
    auto item = VxMenuItem::itemWithBlock([&pressed](platform::Object*) { ++pressed; });
    item->setContentSize(CGSize{40, 20});
    detail->addMenuItem(item, 1, 10 + k);
    items.push_back(item);
  }
  EXPECT_TRUE(detail->isShowButton());
  ASSERT_TRUE(detail->getItemMessageWithItemID(701));
  EXPECT_TRUE(detail->getItemMessageWithItemID(701)->ends_with("银币#eeeeee#16#0*^30*"));
  detail->setMessageBoxWith(kItemSystemTypeItem, 701, 3);
  const float step = std::trunc(detail->contentSize().width / 4);
  EXPECT_FLOAT_EQ(items[0]->position().x, step);
  EXPECT_FLOAT_EQ(items[1]->position().x, 3 * step);
  EXPECT_FLOAT_EQ(items[1]->position().y, 20);

  // A tap on a button presses it and closes the box.
  send(TouchPhase::Began, detail->convertToWorldSpace(items[1]->position()));
  send(TouchPhase::Ended, detail->convertToWorldSpace(items[1]->position()));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(detail->parent(), nullptr);
}

TEST_F(TextBoxTest, AnyTapClosesTheBoxWhenLiftedAndNothingBehindSeesIt) {
  auto behind = addBehind(-1);
  ASSERT_NE(behind, nullptr);
  for (CGPoint at : {CGPoint{50, 50}, CGPoint{900, 700}}) {
    auto detail = box();
    detail->setMessageBoxWith(kItemSystemTypeItem, 701, 1);
    send(TouchPhase::Began, at);
    EXPECT_EQ(detail->parent(), scene_.get()) << "still up while the finger is down";
    send(TouchPhase::Ended, at);
    EXPECT_EQ(detail->parent(), nullptr);
  }
  // A cancelled touch ends it too.
  auto detail = box();
  send(TouchPhase::Began, CGPoint{60, 60});
  send(TouchPhase::Cancelled, CGPoint{60, 60});
  EXPECT_EQ(detail->parent(), nullptr);
  EXPECT_EQ(behind->touches, 0);
  tap(CGPoint{50, 50});
  EXPECT_EQ(behind->touches, 1);
}

}  // namespace
