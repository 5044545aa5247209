/*
 * These tests check how a message box turns marked-up text into a row layout, by building boxes on
 * a headless view and reading back the labels they hold. A test first attaches a pad or a phone,
 * since default sizes, margins and row gaps differ between the two, then creates a box, gives it
 * text and compares label positions with sums worked out by hand. The later tests also send taps
 * through the view and count pixels on the rendered screen. The border width is state shared by
 * all boxes, so the fixture puts it back around each test.
 */
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "platform/app/Touch.h"
#include "platform/text/FontRasterizer.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LayoutSettled.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "ui/EventLayer.h"

namespace {

using gameui::MessageBox;
using platform::DeviceProfile;

// Receives the row's link taps and keeps the action of each.
class Receiver : public platform::Object {
 public:
  // The action travels as the user object of the tapped node. A sender without one still adds an
  // entry, so a tap that lost its action shows up as a wrong text and not as a missing tap.
  void clicked(platform::Object* sender) {
    auto* item = dynamic_cast<VxNode*>(sender);
    auto* action = item ? dynamic_cast<gameui::LinkAction*>(item->userObject()) : nullptr;
    actions.push_back(action ? action->text : "(no action)");
  }
  std::vector<std::string> actions;
};

// Holds one scene for the whole test, while the device under it can be switched by calling attach
// again.
class MessageBoxTest : public vxtest::HeadlessDirector {
 protected:
  MessageBoxTest() : HeadlessDirector(480, 320) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    // The width outlives a single box and changes with the device, so a test that ran on a phone
    // would otherwise leave its wider border to the next one.
    MessageBox::setSharedBorderWidth(MessageBox::kStartBorderWidth);
  }
  void TearDown() override {
    HeadlessDirector::TearDown();
    MessageBox::setSharedBorderWidth(MessageBox::kStartBorderWidth);
  }

  // Call this before creating a box. Both devices have one pixel per point, so points and pixels
  // can be compared directly.
  void attach(DeviceProfile::Idiom idiom) {
    if (idiom == DeviceProfile::Idiom::Pad) {
      attachView(1024, 768, 1, idiom);
    } else {
      attachView(480, 320, 1, idiom);
    }
    // The scene is made and run on the first call. A second call in the same test changes the view
    // and keeps the scene with its children.
    if (!scene_) {
      scene_ = VxScene::node();
      director_->runWithScene(scene_);
    }
  }

  // Looks at direct children alone, in child order, which the tests rely on as text order. The
  // pointers are borrowed: read them before the next message call replaces the labels.
  static std::vector<VxLabelTTF*> labels(const VxNode& node) {
    std::vector<VxLabelTTF*> found;
    if (VxArray* children = node.children()) {
      for (std::size_t i = 0; i < children->count(); ++i) {
        if (auto* label = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i))) found.push_back(label);
      }
    }
    return found;
  }

  // A tap at a point of the screen in GL coordinates.
  void tap(CGPoint gl) {
    platform::Touch touch;
    touch.id = 1;
    // Touch locations count down from the top and GL points count up from the bottom, so y is
    // flipped: on the pad, GL y 200 becomes 768 - 200 = 568.
    touch.location = touch.previousLocation = {gl.x, static_cast<float>(viewHeight_) - gl.y};
    touch.phase = platform::TouchPhase::Began;
    view_->touches(platform::TouchPhase::Began, {touch});
    // The id and location stay the same, so the end belongs to the touch that began and no
    // movement is reported.
    touch.phase = platform::TouchPhase::Ended;
    view_->touches(platform::TouchPhase::Ended, {touch});
  }

  Ref<VxScene> scene_;
};

bool sameBoxColour(_vxColor3B a, _vxColor3B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(MessageBoxTest, AColouredSegmentAndAPlainOneSizeTheBoxAndStandSideBySide) {
  attach(DeviceProfile::Idiom::Pad);
  auto box = MessageBox::create(CGPoint{10, 6}, _vxColor4B{255, 0, 0, 255});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->contentSize().width, 0);
  // No fill colour was passed to create, and the box then has an opacity of 180.
  EXPECT_EQ(box->opacity(), 180);
  // A bar separates segments and # separates a segment's fields: text, colour, size and font
  // index. The second segment has no fields and takes the defaults.
  const std::string text = "ABCD#ffd700#20#0|EFGH";
  // The estimate takes each ASCII letter as wide as its font size: 4 x 20 + 4 x 16 = 144. The
  // height is the tallest size plus the pad's row gap, 20 + 4 = 24. Margins are not part of it.
  EXPECT_EQ(box->calculate(text).width, 144);
  EXPECT_EQ(box->calculate(text).height, 24);

  box->message(text);
  EXPECT_EQ(box->contentSize().width, 144 + 2 * 10);
  EXPECT_EQ(box->contentSize().height, 24 + 2 * 6);
  const auto found = labels(*box);
  ASSERT_EQ(found.size(), 2u);
  // The box is 36 high, so the pen starts at 36 - 6 = 30. Labels are anchored at their lower left
  // and hang from the pen, at y 10 for size 20 and y 14 for size 16, which lines up their tops.
  const float penY = box->contentSize().height - 6;
  EXPECT_EQ(found[0]->position().x, 10);
  EXPECT_EQ(found[0]->position().y, penY - 20);
  EXPECT_EQ(found[1]->position().x, 10 + 80);
  EXPECT_EQ(found[1]->position().y, penY - 16);
  EXPECT_EQ(found[0]->string(), "ABCD");
  EXPECT_TRUE(sameBoxColour(found[0]->color(), _vxColor3B{255, 215, 0}));
  EXPECT_TRUE(sameBoxColour(found[1]->color(), _vxColor3B{255, 255, 255}));
  EXPECT_EQ(found[0]->fontSize(), 20);
  EXPECT_EQ(found[1]->fontSize(), 16) << "the pad's default size";
  EXPECT_EQ(found[0]->fontName(), "Verdana-Bold");
  EXPECT_EQ(found[0]->dimensions().width, 80);
  EXPECT_EQ(found[0]->dimensions().height, 20);
  EXPECT_EQ(found[0]->anchorPoint().x, 0);
  EXPECT_EQ(found[0]->anchorPoint().y, 0);
  EXPECT_EQ(box->lineH(), 20) << "the last segment set the step: 16 + 4";

  box->message("X");
  EXPECT_EQ(labels(*box).size(), 1u) << "a new text replaces the old";
  box->message(std::nullopt);
  EXPECT_EQ(labels(*box).size(), 0u);
}

TEST_F(MessageBoxTest, RowsStepByTheStepSetLastAndEmptyRowsTakeNoSpace) {
  attach(DeviceProfile::Idiom::Pad);
  struct Case {
    const char* text;
    float step;    // from the first row's label to the second's
    float height;  // the estimate
  };
  // A star starts a new row and ^30 sets the step to 30, but a segment after it sets the step
  // again: in the first case ABCD brings it back to 16 + 4 = 20, while in the second ^30 comes
  // last and stands. The estimate counts 30 + 4 for that row in both cases, so the height can
  // exceed what the rows use.
  for (const Case& c :
       {Case{"^30|ABCD*WXYZ", 20, 34 + 20}, Case{"ABCD|^30*WXYZ", 30, 34 + 20}, Case{"ABCD*WXYZ", 20, 40},
        Case{"ABCD**WXYZ", 20, 40}, Case{"*ABCD*WXYZ*", 20, 40}, Case{"ABCD#fff#30*WXYZ", 34, 34 + 20}}) {
    auto box = MessageBox::create(CGPoint{0, 0}, _vxColor4B{255, 255, 255, 255});
    EXPECT_EQ(box->calculate(c.text).height, c.height) << c.text;
    box->message(std::string(c.text));
    const auto found = labels(*box);
    ASSERT_EQ(found.size(), 2u) << c.text;
    // A label's position is its bottom edge, so its font size is added to get the top, which is
    // what the rows step by.
    const float firstTop = found[0]->position().y + found[0]->fontSize();
    const float secondTop = found[1]->position().y + found[1]->fontSize();
    EXPECT_EQ(firstTop, box->contentSize().height) << c.text;
    EXPECT_EQ(firstTop - secondTop, c.step) << c.text;
    EXPECT_EQ(found[1]->position().x, 0) << c.text;
  }
}

TEST_F(MessageBoxTest, OnAPhoneSizesStayAsGivenAndTheMarginsEnterOnce) {
  attach(DeviceProfile::Idiom::Phone);
  auto box = MessageBox::create(CGPoint{10, 6}, _vxColor4B{255, 255, 255, 255}, _vxColor4B{0, 0, 0, 0});
  // The adjustment narrows the finished box, halved on a phone. The estimate below ignores it and
  // stays 82.
  box->setAdjustWidth(15);
  box->message(std::string("ABCD#ffffff#16|EF"));
  // 4 x 16 + 2 x 9 wide (the phone's default 8 drawn at its minimum 9),
  // 16 + 2 high.
  EXPECT_EQ(box->calculate("ABCD#ffffff#16|EF").width, 82);
  // 82 - 7.5 + 5 = 79.5. On the pad the side margin counted twice in full; here half of it is
  // added once, though the first label still starts at the whole 10.
  EXPECT_EQ(box->contentSize().width, 82 - 15.0f / 2 + 10.0f / 2);
  EXPECT_EQ(box->contentSize().height, 18 + 6);
  const auto found = labels(*box);
  ASSERT_EQ(found.size(), 2u);
  // Half the margin lies above the text: 24 - 3 = 21, so the labels stand at y 5 and y 12.
  const float penY = box->contentSize().height - 6.0f / 2;
  EXPECT_EQ(found[0]->fontSize(), 16) << "not halved";
  EXPECT_EQ(found[0]->position().y, penY - 16);
  EXPECT_EQ(found[0]->position().x, 10);
  EXPECT_EQ(found[1]->fontSize(), 9) << "the phone's default size, raised to its minimum";
  EXPECT_EQ(found[1]->position().y, penY - 9);
  EXPECT_EQ(found[1]->position().x, 10 + 64);
  EXPECT_EQ(box->lineH(), 11) << "9 + the phone's row gap";

  auto odd = MessageBox::create(CGPoint{0, 0}, _vxColor4B{255, 255, 255, 255});
  odd->message(std::string("A#fff#15"));
  ASSERT_EQ(labels(*odd).size(), 1u);
  EXPECT_EQ(labels(*odd)[0]->position().y, odd->contentSize().height - 15) << "hangs from the top";
}

// A box with margins keeps its text off its border: every label's cell
// stands inside the box, more than the border's width plus a point from
// each edge (the first row's letters touched the top border on a phone).
TEST_F(MessageBoxTest, TheTextKeepsOffTheBorderOnEveryDevice) {
  struct Case {
    const char* name;
    DeviceProfile::Idiom idiom;
    CGPoint offset;
    float scale;
  };
  const Case cases[] = {
      {"pad", DeviceProfile::Idiom::Pad, CGPoint{10, 10}, 1},
      {"phone", DeviceProfile::Idiom::Phone, CGPoint{10, 10}, 1},
      {"phone, a tooltip drawn at half its size", DeviceProfile::Idiom::Phone, CGPoint{10, 20}, 0.5f},
  };
  // Three visible rows of two segments each give six labels. The ^10 row between them adds space
  // but no label.
  const std::string text =
      "力量#ffd700#20|  120#ffffff#20*敏捷#ffd700#20|  85#ffffff#20*^10*生命#00ff00#20|  3200#ffffff#20";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach(c.idiom);
    auto box = MessageBox::create(c.offset, _vxColor4B{255, 215, 0, 255});
    box->setScale(c.scale);
    scene_->addChild(box);
    box->message(text);
    scene_->visit();
    // Label positions are in the box's own points, so the border is divided by the scale: with a
    // phone border of 3.3, the half-size tooltip needs (3.3 + 1) / 0.5 = 8.6 points of clearance.
    const CGSize size = box->contentSize();
    // The border's width in the box's own points.
    const float keep = (MessageBox::sharedBorderWidth() + 1) / c.scale;
    const auto found = labels(*box);
    ASSERT_EQ(found.size(), 6u);
    for (const VxLabelTTF* label : found) {
      SCOPED_TRACE(label->string());
      const float bottom = label->position().y;
      const float top = bottom + label->dimensions().height;
      EXPECT_LE(top, size.height - keep) << "on the top border";
      EXPECT_GE(bottom, keep) << "on the bottom border";
      EXPECT_GE(label->position().x, keep) << "on the left border";
    }
    // The scene survives the switch to the next device, so this box has to leave it or it would be
    // drawn again there.
    box->removeFromParentAndCleanup(true);
  }
}

// A phone draws letters no smaller than 9 points: a text drawn at half its
// size (the box or a node above it scaled down, before or after the text
// is set) is laid out at the raised size, so every label's cell holds all its
// letters ("可交易" lost its last one), the labels of a row stand apart and
// the box is as wide as its widest row. A scale that raises nothing keeps the layout.
TEST_F(MessageBoxTest, RaisedLettersOnAPhoneStayWholeInsideTheBox) {
  attach(DeviceProfile::Idiom::Phone);
  const std::string text =
      "名称#ff8800#20#0*^8*可交易#00ee00#16#0*出售价格: 20 银币#eeeeee#16#0*"
      "攻击 #eeeeee#16#0|+12#00ee00#16#0*套装效果 (已装备0件)#888888#14#0";
  // The scale can arrive before or after the text, and on the box or on its parent. Each order has
  // to end in a layout that fits the final scale.
  enum class When { BoxScaledFirst, HolderScaledFirst, BoxScaledAfter, HolderScaledAfter, Unscaled };
  struct Case {
    When when;
    float drawn;  // the scale the box ends up drawn at
  };
  const Case cases[] = {{When::BoxScaledFirst, 0.5f},
                        {When::HolderScaledFirst, 0.5f},
                        {When::BoxScaledAfter, 0.5f},
                        {When::HolderScaledAfter, 0.4f},
                        {When::Unscaled, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.when));
    auto holder = VxNode::node();
    scene_->addChild(holder);
    // Without margins, as the detail boxes hold their texts.
    auto box = MessageBox::create(CGPoint{0, 0}, _vxColor4B{255, 255, 255, 255});
    holder->addChild(box);
    if (c.when == When::BoxScaledFirst) box->setScale(c.drawn);
    if (c.when == When::HolderScaledFirst) holder->setScale(c.drawn);
    box->message(text);
    // What places the box reads its size once it is scaled.
    if (c.when == When::BoxScaledAfter) box->setScale(c.drawn);
    // Read before the holder is scaled in the HolderScaledAfter case, so there the size may still
    // change. In the other cases the scale is already final and drawing must leave this size
    // alone.
    const CGSize placed = box->contentSize();
    if (c.when == When::HolderScaledAfter) holder->setScale(c.drawn);
    // Laid out for the scale before anything is drawn: the holder scaled
    // after the text was set lays it out again then, not at the first frame.
    const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(box.get());
    scene_->visit();
    // Drawing must not move or resize anything, or the first frame would differ from what callers
    // measured.
    EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
    if (c.when != When::HolderScaledAfter) {
      EXPECT_EQ(box->contentSize(), placed);
    }

    const auto found = labels(*box);
    ASSERT_EQ(found.size(), 6u);
    const CGSize size = box->contentSize();
    for (std::size_t i = 0; i < found.size(); ++i) {
      const VxLabelTTF* label = found[i];
      SCOPED_TRACE(label->string());
      // At scale 0.5 a size of 16 would be drawn at 8, so it has to be raised to at least 18; at
      // 0.4 the least is 22.5.
      EXPECT_GE(label->fontSize() * c.drawn, VxLabelTTF::kMinPhoneFontPoints);
      // The letters are measured with the label's own font and size, independently of the box's
      // estimate, to show that the estimate leaves enough room.
      platform::TextStyle style;
      style.fontName = label->fontName();
      style.fontSize = label->fontSize();
      const auto letters = platform::FontRasterizer::shared().measure(label->string(), style);
      ASSERT_TRUE(letters.has_value());
      const CGSize cell = label->dimensions();
      EXPECT_LE(letters->width, cell.width + 0.5f) << "the last letter falls outside the cell";
      EXPECT_GE(cell.height, label->fontSize());
      EXPECT_GE(label->position().x, 0);
      EXPECT_GE(label->position().y, 0);
      EXPECT_LE(label->position().x + cell.width, size.width) << "past the box";
      // Equal y means the same row here, because the two segments that share a row both have size
      // 16. With different sizes their bottoms would differ, as their tops are aligned.
      if (i > 0 && found[i - 1]->position().y == label->position().y) {
        EXPECT_GE(label->position().x, found[i - 1]->position().x + found[i - 1]->dimensions().width);
      }
    }
    if (c.when == When::Unscaled) {
      EXPECT_EQ(found[1]->fontSize(), 16) << "nothing raised at full size";
      EXPECT_EQ(found[5]->fontSize(), 14);
    }
    holder->removeFromParentAndCleanup(true);
  }
}

TEST_F(MessageBoxTest, EmptySegmentsAreSkippedAndStrangeFieldsFallBack) {
  attach(DeviceProfile::Idiom::Pad);
  auto box = MessageBox::create(CGPoint{0, 0}, _vxColor4B{255, 255, 255, 255});
  // The empty segments add no label and no width. AB counts 2 x 16 = 32, and CD with its negative
  // size counts 0, which is why the second label starts at x 32.
  const std::string text = "|AB||CD#00ff00#-5#9#extra#more|";
  EXPECT_EQ(box->calculate(text).width, 2 * 16);
  box->message(text);
  const auto found = labels(*box);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1]->fontSize(), 0) << "a negative size is none";
  EXPECT_EQ(found[1]->fontName(), "Verdana-Bold") << "an unknown font index";
  EXPECT_TRUE(sameBoxColour(found[1]->color(), _vxColor3B{0, 255, 0}));
  EXPECT_EQ(found[1]->position().x, 32);

  // Broken markup and numbers too large for an integer. Nothing is checked about the layout, just
  // that message returns for each of them.
  for (const char* odd : {"", "*", "|", "^", "^x|#", "#####", "^99999999999999999999|A#fff#99999999999999"}) {
    box->message(std::string(odd));
    SUCCEED() << odd;
  }
  // Each list entry becomes a row of its own: two rows of 16 + 4 give 40.
  box->messageWithArray({"AB", "CD"});
  EXPECT_EQ(labels(*box).size(), 2u);
  EXPECT_EQ(box->contentSize().height, 40);
  // Unlike a message without text, which clears the box, an empty list leaves the two labels in
  // place.
  box->messageWithArray({});
  EXPECT_EQ(labels(*box).size(), 2u) << "an empty list changes nothing";
  box->messageWithArgs({"A", "B", "C"});
  EXPECT_EQ(labels(*box).size(), 3u);
}

TEST_F(MessageBoxTest, LinkRowUnderlinesTheActionSegmentAndSendsTheActionWhenTapped) {
  attach(DeviceProfile::Idiom::Pad);
  auto receiver = make<Receiver>();
  // The fifth field of the second segment is the action. It makes that label a link, while the
  // first has four fields and stays plain.
  auto row = MessageBox::create("ABCD#ffffff#16#0|EFGH#00ff00#16#0#PRA::7|", receiver.get(),
                                VX_SEL(Receiver::clicked));
  ASSERT_NE(row, nullptr);
  const auto found = labels(*row);
  ASSERT_EQ(found.size(), 2u);
  VxLabelTTF* plain = found[0];
  VxLabelTTF* link = found[1];
  EXPECT_TRUE(plain->children() == nullptr || plain->children()->count() == 0);
  EXPECT_EQ(plain->position().x, 0);
  // Labels in a link row are centred on their x, unlike those of a message box, which are anchored
  // at the left.
  EXPECT_EQ(plain->anchorPoint().x, 0.5f);
  const CGSize plainSize = plain->contentSize();
  const CGSize linkSize = link->contentSize();
  ASSERT_GT(linkSize.width, 0);
  // The next label starts 5 points past the plain one's width, cut to a whole point: a width of
  // 41.6 would give 46. The row's total width is cut the same way.
  const float linkX = static_cast<float>(static_cast<int>(plainSize.width + 5));
  EXPECT_EQ(link->position().x, linkX);
  EXPECT_EQ(row->contentSize().width, linkX + static_cast<int>(linkSize.width + 5));
  EXPECT_EQ(row->contentSize().height, static_cast<int>(linkSize.height));

  ASSERT_NE(link->children(), nullptr);
  VxMenu* menu = nullptr;
  VxLayerColor* underline = nullptr;
  // The menu and the underline are told apart by type, so the test does not depend on the order in
  // which they were added.
  for (std::size_t i = 0; i < link->children()->count(); ++i) {
    auto* child = link->children()->objectAtIndex(i);
    if (auto* m = dynamic_cast<VxMenu*>(child))
      menu = m;
    else if (auto* u = dynamic_cast<VxLayerColor*>(child))
      underline = u;
  }
  ASSERT_NE(underline, nullptr);
  EXPECT_TRUE(sameBoxColour(underline->color(), _vxColor3B{0, 255, 0}));
  EXPECT_EQ(underline->opacity(), 100);
  EXPECT_EQ(underline->contentSize().width, linkSize.width);
  EXPECT_EQ(underline->contentSize().height, 2);
  // Two points high and placed at -2, the underline fills the strip right below the label.
  EXPECT_EQ(underline->position().y, -2);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->children()->count(), 1u);

  // Tapped on the screen: the plain label does nothing, the link sends.
  row->setPosition(CGPoint{300, 200});
  scene_->addChild(row);
  // The row's origin is at (300, 200), so the two taps aim at the labels' own positions, 0 and
  // linkX along the row.
  tap(CGPoint{300, 200});
  EXPECT_TRUE(receiver->actions.empty());
  tap(CGPoint{300 + linkX, 200});
  ASSERT_EQ(receiver->actions.size(), 1u);
  EXPECT_EQ(receiver->actions[0], "PRA::7");

  // An empty text still gives a row, with no width, and not a null pointer.
  EXPECT_EQ(MessageBox::create("", receiver.get(), VX_SEL(Receiver::clicked))->contentSize().width, 0);
}

TEST_F(MessageBoxTest, TheSharedBorderIsThinOnAPadAndWiderOnceABoxEntersOnAPhone) {
  // Counts red pixels from x 10 to 34 on one line of the screen read last. The box's left edge is
  // at x 20 and its right edge at 120, so just the left border falls in this range.
  auto redInRow = [this](int y) {
    int red = 0;
    for (int x = 10; x < 35; ++x) red += (at(x, y).r > 200 && at(x, y).b < 50) ? 1 : 0;
    return red;
  };
  auto drawBox = [this]() {
    auto box = MessageBox::create(CGPoint{0, 0}, _vxColor4B{255, 0, 0, 255}, _vxColor4B{0, 0, 255, 255});
    box->setContentSize(CGSize{100, 50});
    box->setPosition(CGPoint{20, 30});
    scene_->addChild(box);
    clearScreen();
    box->visit();
    readScreen();
    EXPECT_EQ(at(70, 55), (vxtest::Rgba{0, 0, 255, 255})) << "the fill";
    box->removeFromParentAndCleanup(true);
  };
  // Both devices run in one test because the width is shared: it can be read after the box is
  // gone, and the phone has to replace the value the pad left.
  attach(DeviceProfile::Idiom::Pad);
  drawBox();
  EXPECT_EQ(MessageBox::sharedBorderWidth(), 1.0f);
  EXPECT_EQ(redInRow(55), 1) << "one pixel wide";

  attach(DeviceProfile::Idiom::Phone);
  drawBox();
  EXPECT_EQ(MessageBox::sharedBorderWidth(), 3.3f);
  // At one pixel per point, a border 3.3 wide covers at least three full columns; a fourth may be
  // partly covered, so the count is a lower bound.
  EXPECT_GE(redInRow(55), 3);
}

}  // namespace
