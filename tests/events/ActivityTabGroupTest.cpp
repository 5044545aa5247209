// The activity window's tab column: the records' commands, filling and
// stacking the tabs, which tab is selected first, taps and drags, the
// spring-back, and the two lines of a tab.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "events/ActivityTabGroup.h"
#include "events/ActivityViewerContent.h"
#include "tests/ui/PanelFixture.h"

namespace eventstest {
namespace {

using platform::Dict;
using platform::List;
using platform::Value;

TEST(ActivityCommandTest, TheKindIsBeforeTheFirstSeparatorAndTheArgumentUpToTheSecond) {
  struct Case {
    Value record;
    const char* kind;
    const char* argument;
  };
  const Case cases[] = {
      {Dict{{"cmd", "url::x"}}, "url", "x"},
      {Dict{{"cmd", "URL::x::y"}}, "URL", "x"},
      {Dict{{"cmd", "input"}}, "input", ""},
      {Dict{{"cmd", ""}}, "", ""},
      {Dict{{"cmd", "win::41"}}, "win", "41"},
      {Dict{{"name", "no command"}}, "", ""},
      {Value(), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::stringValue(platform::get(c.record, "cmd")));
    EXPECT_EQ(ActivityViewerContent::getFunctionType(c.record), c.kind);
    EXPECT_EQ(ActivityViewerContent::getFunctionAction(c.record), c.argument);
  }
}

// The owner of the tabs: records every id it is told.
class TabOwnerProbe : public platform::Object {
 public:
  void tabSelected(std::int64_t id) { told.push_back(id); }
  std::vector<std::int64_t> told;
};

class ActivityTabGroupTest : public vxtest::PanelFixture {
 protected:
  static constexpr float kGroupWidth = 130;
  static constexpr float kGroupHeight = 200;
  static constexpr CGPoint kGroupAt{20, 40};

  void SetUp() override {
    bundleResources_ = true;
    PanelFixture::SetUp();
  }

  static Dict record(std::int64_t id, const std::string& command = "") {
    Dict r{{"id", id}, {"name", "活动" + std::to_string(id)}, {"info", "第二行"}, {"type", 2}};
    if (!command.empty()) r["cmd"] = command;
    return r;
  }

  // A group on the scene holding one tab per record.
  ActivityTabGroup* fill(const List& records) {
    group_ = ActivityTabGroup::initActivityTabGroup(kGroupWidth, kGroupHeight);
    group_->setPosition(kGroupAt);
    scene_->addChild(group_, 5);
    group_->addTabs(records, owner_.get(), VX_SEL(TabOwnerProbe::tabSelected));
    return group_.get();
  }

  std::vector<ActivityTab*> tabs() const {
    std::vector<ActivityTab*> found;
    for (const Ref<ActivityTab>& tab : group_->menuUIData()) found.push_back(tab.get());
    return found;
  }
  std::vector<bool> selection() const {
    std::vector<bool> marks;
    for (ActivityTab* tab : tabs()) marks.push_back(tab->isSelected());
    return marks;
  }
  // The middle of a tab in GL points.
  static CGPoint middleOf(ActivityTab* tab) {
    const CGSize size = tab->contentSize();
    return tab->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  float canvasY() const { return group_->canvas()->position().y; }

  Ref<TabOwnerProbe> owner_ = platform::make<TabOwnerProbe>();
  Ref<ActivityTabGroup> group_;
};

TEST_F(ActivityTabGroupTest, FillingSelectsTheCodeEntryTabOrElseTheFirstAndStacksTheColumnAtTheTop) {
  struct Case {
    const char* what;
    List records;
    std::vector<bool> selected;
    std::vector<std::int64_t> told;
  };
  const Case cases[] = {
      {"no code entry", List{record(10001), record(10002), record(7)}, {true, false, false}, {10001}},
      {"one code entry", List{record(10001), record(9, "INPUT::"), record(7)}, {false, true, false}, {9}},
      {"two code entries: the last stays",
       List{record(8, "input"), record(9, "Input")},
       {false, true},
       {8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner_->told.clear();
    fill(c.records);
    EXPECT_EQ(selection(), c.selected);
    EXPECT_EQ(owner_->told, c.told);
    // Every tab's height and a gap of 8 above, between and below them.
    float heights = 0;
    for (ActivityTab* tab : tabs()) heights += tab->contentSize().height;
    const float column = heights + 8 * static_cast<float>(tabs().size() + 1);
    EXPECT_FLOAT_EQ(group_->canvas()->contentSize().height, column);
    EXPECT_FLOAT_EQ(group_->canvas()->position().x, 4);
    EXPECT_FLOAT_EQ(canvasY(), kGroupHeight - column) << "the first tab at the top";
    ActivityTab* first = tabs().front();
    EXPECT_FLOAT_EQ(first->position().y, column - 8 - first->contentSize().height / 2);
    group_->removeFromParentAndCleanup(true);
  }
}

TEST_F(ActivityTabGroupTest, ATapSelectsTheTabUnderTheFingerAndADragNeverDoes) {
  fill(List{record(1), record(2), record(3)});
  owner_->told.clear();
  ActivityTab* second = tabs()[1];
  const CGPoint at = middleOf(second);

  // A finger that moves less than 2 points is a tap.
  down(at);
  move(CGPoint{at.x + 1.5f, at.y - 1.5f});
  up(CGPoint{at.x + 1.5f, at.y - 1.5f});
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(owner_->told, (std::vector<std::int64_t>{2}));

  // Between two tabs: nothing changes.
  const CGPoint gap{at.x, (middleOf(tabs()[0]).y - tabs()[0]->contentSize().height / 2 + middleOf(second).y +
                           second->contentSize().height / 2) /
                              2};
  tap(gap);
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));

  // A drag that ends over the third tab selects nothing.
  const CGPoint third = middleOf(tabs()[2]);
  down(third);
  moveAlong(third, CGPoint{third.x, third.y + 30});
  up(CGPoint{third.x, third.y + 30});
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(owner_->told, (std::vector<std::int64_t>{2}));
}

TEST_F(ActivityTabGroupTest, ADraggedColumnFollowsTheFingerAndSpringsBackIntoRange) {
  // Ten tabs: a column longer than the group.
  List records;
  for (int id = 1; id <= 10; ++id) records.push_back(record(id));
  fill(records);
  const float column = group_->canvas()->contentSize().height;
  ASSERT_GT(column, kGroupHeight);
  // The group keeps its top and only whole tabs: the view's edge cuts none at rest.
  const float height = group_->contentSize().height;
  const float pitch = tabs()[0]->contentSize().height + 8;
  EXPECT_LE(height, kGroupHeight);
  EXPECT_GT(height + pitch, kGroupHeight);
  EXPECT_NEAR(std::remainder(height - 8, pitch), 0, 0.01);
  EXPECT_FLOAT_EQ(group_->position().y + height, kGroupAt.y + kGroupHeight);
  const float top = height - column;

  // Pulled down past the top: follows the finger, then returns to the top.
  const CGPoint from{kGroupAt.x + 50, kGroupAt.y + 100};
  down(from);
  moveAlong(from, CGPoint{from.x + 20, from.y - 40});
  // Steps of (5, -10): the first starts the drag and is not followed; the
  // column then follows the finger's other 30 points down, not across.
  EXPECT_FLOAT_EQ(canvasY(), top - 30);
  EXPECT_FLOAT_EQ(group_->canvas()->position().x, 4);
  up(CGPoint{from.x + 20, from.y - 40});
  advance(1.1);
  EXPECT_NEAR(canvasY(), top, 0.01);

  // Pushed up past the bottom end: returns to the bottom (y 0).
  down(from);
  moveAlong(from, CGPoint{from.x, from.y + column});
  up(CGPoint{from.x, from.y + column});
  advance(1.1);
  EXPECT_NEAR(canvasY(), 0, 0.01);

  // Within range: stays where it was left.
  down(from);
  moveAlong(from, CGPoint{from.x, from.y - 20});
  up(CGPoint{from.x, from.y - 20});
  const float left = canvasY();
  advance(1.1);
  EXPECT_FLOAT_EQ(canvasY(), left);
}

TEST_F(ActivityTabGroupTest, AShortColumnAlwaysReturnsToTheTopAndTouchesOutsideAreNotTaken) {
  fill(List{record(1), record(2)});
  const float top = kGroupHeight - group_->canvas()->contentSize().height;
  const CGPoint from{kGroupAt.x + 50, kGroupAt.y + kGroupHeight - 20};
  down(from);
  moveAlong(from, CGPoint{from.x, from.y - 60});
  up(CGPoint{from.x, from.y - 60});
  advance(1.1);
  EXPECT_NEAR(canvasY(), top, 0.01);

  Ref<vxtest::TouchCounterLayer> below = addTouchCounter(0);
  tap(CGPoint{kGroupAt.x + kGroupWidth + 10, kGroupAt.y + 10});
  EXPECT_EQ(below->touches, 1) << "outside the group the touch goes on";
  tap(middleOf(tabs()[1]));
  EXPECT_EQ(below->touches, 1) << "inside, the group swallows it";
  // A cancelled touch neither selects nor springs.
  owner_->told.clear();
  down(middleOf(tabs()[0]));
  cancel(middleOf(tabs()[0]));
  EXPECT_TRUE(owner_->told.empty());
  EXPECT_EQ(group_->status(), ActivityTabGroup::kIdle);
}

TEST_F(ActivityTabGroupTest, ATabWithoutTipsCentresItsNameAndTwoLinesSitAboveAndBelowTheMiddle) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    Ref<ActivityTab> tab = ActivityTab::create(nullptr, {});
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->spriteSelect(), nullptr);
    EXPECT_FLOAT_EQ(tab->scale(), idiom == Idiom::Pad ? 1.0f : ActivityTab::kPhoneScale);
    const float w = tab->spriteSelect()->contentSize().width;
    const float h = tab->contentSize().height;
    tab->setName("名字");
    VxNode* name = tab->spriteNormal()->getChildByTag(ActivityTab::kNameTag);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->position(), (CGPoint{w / 2, h / 2}));
    tab->setTips("提示");
    const float n = name->contentSize().height;
    for (VxSprite* picture : {tab->spriteNormal(), tab->spriteSelect()}) {
      EXPECT_EQ(picture->getChildByTag(ActivityTab::kNameTag)->position(), (CGPoint{w / 2, h / 2 + n / 2}));
      EXPECT_EQ(picture->getChildByTag(ActivityTab::kTipsTag)->position(), (CGPoint{w / 2, h / 2 - n / 2}));
    }
    // The colours of the name differ by picture; the tips are alike.
    auto* normalName = dynamic_cast<VxLabelTTF*>(tab->spriteNormal()->getChildByTag(ActivityTab::kNameTag));
    auto* selectName = dynamic_cast<VxLabelTTF*>(tab->spriteSelect()->getChildByTag(ActivityTab::kNameTag));
    ASSERT_TRUE(normalName && selectName);
    EXPECT_EQ(normalName->color(), (_vxColor3B{47, 19, 8}));
    EXPECT_EQ(selectName->color(), (_vxColor3B{253, 243, 111}));
    // Emptying the tips leaves the name alone in the middle.
    tab->setTips("");
    EXPECT_EQ(tab->spriteSelect()->getChildByTag(ActivityTab::kTipsTag), nullptr);
    tab->setIsSelected(true);
    EXPECT_FALSE(tab->spriteNormal()->visible());
    EXPECT_TRUE(tab->spriteSelect()->visible());
    EXPECT_NE(tab->spriteSelect()->getChildByTag(ActivityTab::kMarkerTag), nullptr);
  }
}

}  // namespace
}  // namespace eventstest
