// The user equipment icon: a whole icon from its factory; the level digits
// (105 reads 1, 0, 5 after the glyph; 0 and below show none) on both
// devices; the selected look kept through a new quality and through picking
// up and putting down; touches that select while they last (ended elsewhere
// or cancelled) and record their phase; an invisible icon claiming nothing;
// the hit rectangle's edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "items/UserEquipment.h"
#include "tests/items/CardsFixture.h"

namespace {

using platform::TouchPhase;

// Starts each test on the Pad with the digit strip already written, puts icons on the scene and
// reads back what they show from their tagged children. The tests change an icon through its
// setters or send touches through the base fixture.
class UserEquipmentTest : public cardstest::CardsFixture {
 protected:
  void SetUp() override {
    CardsFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // rest would run on a fixture that is not set up.
    if (HasFatalFailure()) return;
    startOn(Idiom::Pad);
    writeDigits(true);
  }

  // The strip is one solid colour, so a digit is told by where its cut lies and not by its
  // picture. The Pad's 166 hold ten digit cells of 15 and then the glyph's cut from 150 to 165;
  // the Phone's 83 hold the same at half the size.
  void writeDigits(bool pad) {
    const std::string strip = "images/ui/num/num-1.png";
    writeSolid(pad ? padName(strip) : strip, pad ? 166 : 83, pad ? 26 : 13, {250, 250, 250, 255});
  }

  // An icon at (300, 300), anchor (0.5, 0.5), on the scene.
  Ref<UserEquipment> icon(std::int32_t level = 0, std::int32_t quality = 2) {
    auto made = UserEquipment::makeEquipment(3001, level, quality);
    made->setPosition(CGPoint{300, 300});
    scene_->addChild(made);
    return made;
  }

  // A missing child counts as not shown, so a false result does not tell a hidden child from an
  // absent one. Only the child's own flag is asked, not its parents'.
  static bool shown(UserEquipment& e, int tag) {
    VxNode* child = e.getChildByTag(tag);
    return child && child->visible();
  }

  // The digits of the level number, left to right, read from their cuts of
  // the strip.
  static std::vector<int> digitsOf(UserEquipment& e, float cell) {
    // Each digit is paired with its x, so the sort below gives reading order whatever order the
    // digits were added in.
    std::vector<std::pair<float, int>> found;
    VxNode* number = e.getChildByTag(UserEquipment::kNumberTag);
    if (!number || !number->children()) return {};
    // The digits lie one level down: the number's first child holds them.
    auto* inner = dynamic_cast<VxNode*>(number->children()->objectAtIndex(0));
    for (std::uint32_t i = 0; inner && inner->children() && i < inner->children()->count(); ++i) {
      auto* digit = dynamic_cast<VxSprite*>(inner->children()->objectAtIndex(i));
      // The left edge of the cut divided by the cell's width is the digit, and adding 0.5 before
      // the cast rounds to the nearest: 75 / 15 on the Pad and 37.5 / 7.5 on the Phone both give
      // 5.
      found.emplace_back(digit->position().x, static_cast<int>(digit->textureRect().origin.x / cell + 0.5f));
    }
    std::sort(found.begin(), found.end());
    std::vector<int> digits;
    for (const auto& [x, d] : found) digits.push_back(d);
    return digits;
  }
};

TEST_F(UserEquipmentTest, FactoryMakesAWholeIcon) {
  auto e = icon(3, 4);
  EXPECT_EQ(e->contentSize(), (CGSize{86, 86}));
  EXPECT_EQ(e->getType(), 1);
  // A bare UserObject has type 0, so the 1 above belongs to equipment.
  EXPECT_EQ(UserObject::node()->getType(), 0);
  EXPECT_EQ(e->objectId(), 3001);
  EXPECT_EQ(e->level(), 3);
  EXPECT_EQ(e->quality(), 4);
  ASSERT_NE(e->getChildByTag(UserEquipment::kPictureTag), nullptr);
  // The middle of the 86 by 86 icon.
  EXPECT_EQ(e->getChildByTag(UserEquipment::kPictureTag)->position(), (CGPoint{43, 43}));
  EXPECT_TRUE(shown(*e, UserEquipment::kFrameTag));
  EXPECT_FALSE(shown(*e, UserEquipment::kSelectFrameTag));
  EXPECT_EQ(e->event(), UserObject::kEventNone);
  // An object id of 0 takes the picture child away altogether, it does not just hide it.
  e->setObjectId(0);
  EXPECT_EQ(e->getChildByTag(UserEquipment::kPictureTag), nullptr);
}

TEST_F(UserEquipmentTest, LevelDigitsHangFromTheTopLeftCorner) {
  struct Case {
    Idiom idiom;
    float cell;
    CGRect glyph;
  };
  // The cuts and the digits' spacing halve on the Phone, while the icon stays 86 high on both, so
  // the expected heights need no value per device.
  for (const Case& c :
       {Case{Idiom::Pad, 15, {{150, 0}, {15, 25}}}, Case{Idiom::Phone, 7.5f, {{75, 0}, {7.5f, 12.5f}}}}) {
    startOn(c.idiom);
    // The strip must be there in the device's own size before the icon is made from it.
    writeDigits(c.idiom == Idiom::Pad);
    auto e = icon(105);
    auto* glyph = dynamic_cast<VxSprite*>(e->getChildByTag(UserEquipment::kGlyphTag));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->textureRect(), c.glyph);
    EXPECT_EQ(glyph->position(), (CGPoint{0, 86}));
    EXPECT_EQ(glyph->anchorPoint(), (CGPoint{0, 1}));
    VxNode* number = e->getChildByTag(UserEquipment::kNumberTag);
    ASSERT_NE(number, nullptr);
    // The number starts one cell to the right, just past the glyph, and 7.74 below the top edge.
    EXPECT_EQ(number->position(), (CGPoint{c.cell, 86 - 0.09f * 86}));  // below the frame's rim
    EXPECT_EQ(number->contentSize().width, 3 * c.cell);
    EXPECT_EQ(digitsOf(*e, c.cell), (std::vector<int>{1, 0, 5}));
    // Starting from 105, both children must be removed, not hidden; the 7 set afterwards shows
    // that they are built again with no digit left over.
    for (std::int32_t none : {0, -4}) {
      e->setLevel(none);
      EXPECT_EQ(e->getChildByTag(UserEquipment::kGlyphTag), nullptr) << none;
      EXPECT_EQ(e->getChildByTag(UserEquipment::kNumberTag), nullptr) << none;
    }
    e->setLevel(7);
    EXPECT_EQ(digitsOf(*e, c.cell), (std::vector<int>{7}));
    e->removeFromParentAndCleanup(true);
  }
}

TEST_F(UserEquipmentTest, SelectedLookSurvivesANewQualityAndPickingUp) {
  auto e = icon(2);
  // The extra child is the test's own, there to show that picking up hides it too.
  e->addChild(VxNode::node(), 0, UserEquipment::kExtraTag);
  e->setIsSelect(true);
  e->setQuality(5);
  EXPECT_FALSE(shown(*e, UserEquipment::kFrameTag)) << "a new quality keeps the selected look";
  EXPECT_TRUE(shown(*e, UserEquipment::kSelectFrameTag));

  // Picking up hides even the selected frame, though the icon is still selected.
  e->setIsPick(true);
  for (int tag : {UserEquipment::kFrameTag, UserEquipment::kSelectFrameTag, UserEquipment::kGlyphTag,
                  UserEquipment::kNumberTag, UserEquipment::kExtraTag}) {
    EXPECT_FALSE(shown(*e, tag)) << tag;
  }
  // Putting down has to choose the frame by the selection. Showing every child again would leave
  // both frames visible.
  e->setIsPick(false);
  EXPECT_FALSE(shown(*e, UserEquipment::kFrameTag)) << "put down, one frame shows: the selected one";
  EXPECT_TRUE(shown(*e, UserEquipment::kSelectFrameTag));
  for (int tag : {UserEquipment::kGlyphTag, UserEquipment::kNumberTag, UserEquipment::kExtraTag}) {
    EXPECT_TRUE(shown(*e, tag)) << tag;
  }
  e->setIsSelect(false);
  EXPECT_TRUE(shown(*e, UserEquipment::kFrameTag));
  EXPECT_FALSE(shown(*e, UserEquipment::kSelectFrameTag));
}

TEST_F(UserEquipmentTest, TouchSelectsWhileItLastsAndRecordsItsPhase) {
  // The node behind counts the touches that the icon lets through.
  auto behind = addBehind(-1);
  ASSERT_NE(behind, nullptr);
  auto e = icon();

  send(TouchPhase::Began, CGPoint{300, 300});
  EXPECT_EQ(e->event(), UserObject::kEventBegan);
  EXPECT_TRUE(e->isSelect());
  EXPECT_TRUE(shown(*e, UserEquipment::kSelectFrameTag));
  // This point is far outside the icon, yet a touch that began on it keeps reporting to it until
  // it ends.
  send(TouchPhase::Moved, CGPoint{600, 600});
  EXPECT_EQ(e->event(), UserObject::kEventMoved);
  send(TouchPhase::Ended, CGPoint{600, 600});
  EXPECT_EQ(e->event(), UserObject::kEventEnded) << "ended away from the icon";
  EXPECT_FALSE(e->isSelect());
  EXPECT_TRUE(shown(*e, UserEquipment::kFrameTag));

  send(TouchPhase::Began, CGPoint{300, 300});
  send(TouchPhase::Cancelled, CGPoint{300, 300});
  EXPECT_FALSE(e->isSelect()) << "a cancelled touch clears the selection";
  EXPECT_FALSE(shown(*e, UserEquipment::kSelectFrameTag));
  // The icon claimed both touches above, so neither was passed on.
  EXPECT_EQ(behind->touches, 0);

  e->setVisible(false);
  tap(CGPoint{300, 300});
  EXPECT_EQ(behind->touches, 1) << "an invisible icon claims nothing";
  EXPECT_FALSE(e->isSelect());
  e->setVisible(true);
  // The icon's right edge is at 343, so this point misses it.
  tap(CGPoint{400, 300});
  EXPECT_EQ(behind->touches, 2) << "nor does a touch beside it";

  e->removeFromParentAndCleanup(true);
  tap(CGPoint{300, 300});
  EXPECT_EQ(behind->touches, 3) << "off the stage it no longer listens";
}

TEST_F(UserEquipmentTest, HitRectangleIncludesItsEdges) {
  struct Case {
    CGPoint anchor;
    CGPoint at;
    bool inside;
  };
  // The icon at (300, 300): with anchor (0.5, 0.5) it spans 257-343, with
  // (0, 0) 300-386.
  const Case cases[] = {
      {{0.5f, 0.5f}, {257, 257}, true},  {{0.5f, 0.5f}, {343, 343}, true}, {{0.5f, 0.5f}, {256, 300}, false},
      {{0.5f, 0.5f}, {300, 344}, false}, {{0, 0}, {300, 300}, true},       {{0, 0}, {386, 386}, true},
      {{0, 0}, {299, 350}, false},       {{0, 0}, {350, 387}, false},
  };
  // The icon is 86 wide, so the centred anchor reaches 43 to each side and the corner anchor 86 up
  // and right. Each case takes its icon off the scene again, or an earlier icon at the same point
  // could claim the next touch.
  for (const Case& c : cases) {
    auto e = icon();
    e->setAnchorPoint(c.anchor);
    send(TouchPhase::Began, c.at);
    // Read before the touch ends, since ending it clears the selection.
    EXPECT_EQ(e->isSelect(), c.inside) << c.at.x << "," << c.at.y;
    send(TouchPhase::Ended, c.at);
    e->removeFromParentAndCleanup(true);
  }
}

}  // namespace
