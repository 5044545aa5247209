/*
 * Drives a group of three tabs on a scene, by direct selection and by simulated touches, and
 * checks which tab ends up chosen. The outcome is read from the index the group reports, from the
 * selected look of the tabs, and from a log that the tabs' own actions write. Under a finger the
 * look changes at once, but the action waits for the release, so the log tells a real choice from
 * a passing highlight.
 */
#include "ui/ButtonGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/PanelFixture.h"

namespace {

using gameui::ButtonGroup;

// Three tabs of 60 x 30 centred at (170, 160), (240, 160) and (310, 160):
// the group's origin is the window's centre.
class ButtonGroupTest : public vxtest::PanelFixture {
 protected:
  static constexpr CGPoint kTab[3] = {{170, 160}, {240, 160}, {310, 160}};
  // The tabs reach from y 145 to 175, so y 250 misses them although x matches the middle tab.
  static constexpr CGPoint kOff{240, 250};

  void SetUp() override {
    PanelFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before the scene is used.
    if (HasFatalFailure()) return;
    ButtonGroup::Items items;
    for (int i = 0; i < 3; ++i) {
      auto item = VxMenuItem::itemWithBlock(
          [this, i](platform::Object*) { log_.push_back("activate " + std::to_string(i)); });
      item->setContentSize(CGSize{60, 30});
      // Positions are relative to the group's origin: i = 2 gives -70 + 140 = 70, which lands on x
      // 240 + 70 = 310, the last entry of kTab.
      item->setPosition(CGPoint{-70.0f + 70.0f * static_cast<float>(i), 0});
      items.push_back(item);
    }
    tabs_ = items;
    group_ = ButtonGroup::menuWithArray(items);
    scene_->addChild(group_);
  }

  // Which tabs show themselves selected, as "010".
  std::string looks() const {
    std::string shown;
    for (const auto& tab : tabs_) shown += tab->isSelected() ? '1' : '0';
    return shown;
  }

  ButtonGroup::Items tabs_;
  Ref<ButtonGroup> group_;
  std::vector<std::string> log_;
};

TEST_F(ButtonGroupTest, SelectingRunsTheNewItemsActionOnceAndTheSameItemNothing) {
  EXPECT_EQ(group_->getSelectedIndex(), -1);
  group_->setSelectedItem(tabs_[1].get());
  group_->setSelectedItem(tabs_[1].get());
  EXPECT_EQ(log_, (std::vector<std::string>{"activate 1"}));
  EXPECT_EQ(group_->getSelectedIndex(), 1);
  EXPECT_EQ(looks(), "010");
  group_->setSelectedItem(tabs_[2].get());
  EXPECT_EQ(log_, (std::vector<std::string>{"activate 1", "activate 2"}));
  EXPECT_EQ(looks(), "001");

  // Removing the selected tab leaves nothing selected; the choice does not pass to a neighbour.
  group_->removeChild(tabs_[2], true);
  EXPECT_EQ(group_->getSelectedIndex(), -1);
  EXPECT_EQ(group_->selectedItem(), nullptr);
}

TEST_F(ButtonGroupTest, TouchesChooseTheTabTheFingerLeaves) {
  struct Case {
    const char* name;
    std::function<void()> gesture;
    std::vector<std::string> log;
    int selected;
    std::string looks;
  };
  const Case cases[] = {
      {"a tap on the selected tab",
       [this] {
         down(kTab[0]);
         up(kTab[0]);
       },
       {},
       0,
       "100"},
      {"a tap on another tab",
       [this] {
         down(kTab[1]);
         up(kTab[1]);
       },
       {"activate 1"},
       1,
       "010"},
      {"pressed, slid off every tab, released",
       [this] {
         down(kTab[1]);
         // Leaving the tabs does not drop the pressed one, so the release still activates tab 1.
         move(kOff);
         up(kOff);
       },
       {"activate 1"},
       1,
       "010"},
      {"pressed, slid to a third tab, released",
       [this] {
         down(kTab[1]);
         move(kTab[2]);
         up(kTab[2]);
       },
       {"activate 2"},
       2,
       "001"},
      {"pressed, released over another tab without a move",
       [this] {
         down(kTab[1]);
         // The release point alone picks nothing. Without a move, tab 1 is still the current one,
         // and a release away from it restores tab 0.
         up(kTab[2]);
       },
       {},
       0,
       "100"},
      {"pressed, then cancelled",
       [this] {
         down(kTab[2]);
         cancel(kTab[2]);
       },
       {},
       0,
       "100"},
      {"a tap beside the tabs",
       [this] {
         down(kOff);
         up(kOff);
       },
       {},
       0,
       "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group_->setSelectedItem(tabs_[0].get());
    // The line above may itself log "activate 0" when the previous case left another tab selected,
    // so the log is emptied before the gesture.
    log_.clear();
    c.gesture();
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(group_->getSelectedIndex(), c.selected);
    EXPECT_EQ(looks(), c.looks);
    EXPECT_EQ(group_->state(), kVxMenuStateWaiting);
  }
}

TEST_F(ButtonGroupTest, ThePressedTabShowsSelectedUntilTheFingerLifts) {
  group_->setSelectedItem(tabs_[0].get());
  down(kTab[1]);
  EXPECT_EQ(looks(), "010");
  move(kTab[2]);
  EXPECT_EQ(looks(), "001");
  move(kOff);
  EXPECT_EQ(looks(), "001") << "off every tab nothing changes";
  // Taken off the scene with the finger down, the group keeps its selection.
  Ref<ButtonGroup> keep = group_;
  group_->removeFromParentAndCleanup(false);
  EXPECT_EQ(looks(), "100");
  EXPECT_EQ(group_->getSelectedIndex(), 0);
  // The release comes after the removal and must not activate the tab that was last highlighted.
  up(kOff);
  EXPECT_EQ(log_, (std::vector<std::string>{"activate 0"})) << "nothing chosen";
}

TEST_F(ButtonGroupTest, AColumnIsCentredOnTheOriginFirstItemOnTop) {
  for (auto& tab : tabs_) tab->setContentSize(CGSize{60, 40});
  tabs_[1]->setContentSize(CGSize{80, 40});
  // Height is 3 * 40 + 2 * 10 = 140, so the top edge is at 70 and the first centre at 70 - 20 =
  // 50. The width is that of the widest tab.
  group_->alignItemsVerticallyWithPadding(10);
  EXPECT_EQ(tabs_[0]->position().y, 50);
  EXPECT_EQ(tabs_[1]->position().y, 0);
  EXPECT_EQ(tabs_[2]->position().y, -50);
  EXPECT_EQ(tabs_[0]->position().x, 0);
  EXPECT_EQ(group_->contentSize().height, 140);
  EXPECT_EQ(group_->contentSize().width, 80);
  tabs_[2]->setScaleY(0.5f);  // counts 20 high
  // Now 40 + 40 + 20 + 2 * 10 = 120. The top edge drops to 60, the first centre to 40, and the
  // last sits at -60 + 10 = -50 as before.
  group_->alignItemsVerticallyWithPadding(10);
  EXPECT_EQ(group_->contentSize().height, 120);
  EXPECT_EQ(tabs_[0]->position().y, 40);
  EXPECT_EQ(tabs_[2]->position().y, -50);
}

}  // namespace
