// The jewel window's two columns: the hero tabs (the team in ascending role
// ids, the start tab focused and reported once, taps that report only a new
// focus) and the worn-piece column (parts in order, the first focused and
// reported, -1 for a hero wearing nothing, frames and level numbers by the
// piece).

#include <gtest/gtest.h>

#include <vector>

#include "items/Accoutre.h"
#include "items/ActorAccoutre.h"
#include "items/JewelPanel.h"
#include "items/JewelSlot.h"
#include "items/MemberTab.h"
#include "items/PlayerMember.h"
#include "items/itemIconLook.h"
#include "tests/items/JewelFixture.h"

namespace {

using jeweltest::Dict;
using jeweltest::Idiom;
using jeweltest::List;

// Records what a column reports.
class JewelChoiceRecorder : public platform::Object {
 public:
  std::vector<std::int32_t> chosen;
  void choose(std::int32_t value) { chosen.push_back(value); }
};

class JewelSelectorsTest : public jeweltest::JewelFixture {
 protected:
  static std::vector<int> tabRids(PlayerMember* tabs) {
    std::vector<int> out;
    for (const Ref<MemberTab>& tab : tabs->tabs()) out.push_back(tab->rid());
    return out;
  }
  static std::vector<int> selectedTabs(PlayerMember* tabs) {
    std::vector<int> out;
    for (const Ref<MemberTab>& tab : tabs->tabs()) {
      if (tab->selected()) out.push_back(tab->rid());
    }
    return out;
  }
  // The column's cells in order.
  static std::vector<Accoutre*> cells(ActorAccoutre* column) {
    std::vector<Accoutre*> out;
    for (VxNode* child : childNodes(column->canvas())) {
      if (auto* cell = dynamic_cast<Accoutre*>(child)) out.push_back(cell);
    }
    return out;
  }
};

TEST_F(JewelSelectorsTest, TheTeamShowsInAscendingRoleIdsAndTheStartTabIsReportedOnce) {
  enterJewels();
  start(Idiom::Pad);
  struct Case {
    int start;
    std::vector<int> reported;
  };
  for (const Case& c : std::vector<Case>{{0, {5}}, {2, {30}}, {3, {}}}) {
    SCOPED_TRACE(c.start);
    Ref<JewelChoiceRecorder> recorder = make<JewelChoiceRecorder>();
    Ref<PlayerMember> tabs =
        PlayerMember::defaultInstance(recorder.get(), VX_SEL(JewelChoiceRecorder::choose), c.start);
    ASSERT_NE(tabs, nullptr);
    scene_->addChild(tabs);
    EXPECT_EQ(tabRids(tabs.get()), (std::vector<int>{5, 12, 30}));
    EXPECT_EQ(recorder->chosen, c.reported);
    EXPECT_EQ(selectedTabs(tabs.get()), c.reported);
    // Entering again builds the tabs anew, not twice.
    tabs->removeFromParentAndCleanup(false);
    scene_->addChild(tabs);
    EXPECT_EQ(tabs->tabs().size(), 3u);
    scene_->removeChild(tabs, true);
  }
}

TEST_F(JewelSelectorsTest, TappingATabReportsOnlyANewFocus) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  PlayerMember* tabs = panel->memberMgr();
  ASSERT_EQ(tabs->tabs().size(), 3u);
  EXPECT_EQ(selectedTabs(tabs), (std::vector<int>{5}));
  EXPECT_EQ(panel->slotMgr()->playerEquipId(), 501);

  // The focused tab again: nothing changes.
  tap(centreOf(tabs->tabs()[0].get()));
  EXPECT_EQ(selectedTabs(tabs), (std::vector<int>{5}));
  EXPECT_EQ(cells(panel->accoutreMgr()).size(), 4u);

  // Role 12 wears only a sash and a ring: two cells, the sash chosen.
  tap(centreOf(tabs->tabs()[1].get()));
  EXPECT_EQ(selectedTabs(tabs), (std::vector<int>{12}));
  std::vector<Accoutre*> worn = cells(panel->accoutreMgr());
  ASSERT_EQ(worn.size(), 2u);
  EXPECT_EQ(worn[0]->part(), 5);
  EXPECT_EQ(worn[1]->part(), 6);
  EXPECT_TRUE(worn[0]->selected());
  EXPECT_FALSE(worn[1]->selected());
  EXPECT_EQ(panel->slotMgr()->playerEquipId(), 505);

  // Tapping the ring: only that cell selected, the ring on it.
  tap(centreOf(worn[1]));
  EXPECT_FALSE(worn[0]->selected());
  EXPECT_TRUE(worn[1]->selected());
  EXPECT_EQ(panel->slotMgr()->playerEquipId(), 506);

  // Role 30 wears nothing: an empty column and six closed slots.
  tap(centreOf(tabs->tabs()[2].get()));
  EXPECT_TRUE(cells(panel->accoutreMgr()).empty());
  EXPECT_EQ(panel->slotMgr()->playerEquipId(), -1);
  EXPECT_TRUE(panel->slotMgr()->jewelTrayArray().empty());
}

TEST_F(JewelSelectorsTest, TheColumnReportsItsFirstPieceOrMinusOneForNone) {
  enterJewels();
  start(Idiom::Pad);
  Ref<JewelChoiceRecorder> recorder = make<JewelChoiceRecorder>();
  Ref<ActorAccoutre> column = ActorAccoutre::defaultInstance(recorder.get(), VX_SEL(JewelChoiceRecorder::choose));
  scene_->addChild(column);
  const auto piece = [](int ueid, int part, int quality, int level) {
    return Dict{{"ueid", ueid}, {"eid", 3000 + part}, {"quality", quality}, {"level", level}, {"part", part}};
  };
  column->showAccoutre(List{piece(505, 5, 2, 3), piece(506, 6, -1, 0)});
  column->showAccoutre(List{});
  column->showAccoutre(List{piece(501, 1, 3, 12)});
  EXPECT_EQ(recorder->chosen, (std::vector<std::int32_t>{505, -1, 501}));
  ASSERT_EQ(cells(column.get()).size(), 1u);

  // Frames by quality (none for a negative one), numbers by level (none at 0).
  column->showAccoutre(List{piece(505, 5, 2, 3), piece(506, 6, -1, 0)});
  std::vector<Accoutre*> shown = cells(column.get());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0]->getChildByTag(Accoutre::kQualityFrameTag), nullptr);
  EXPECT_NE(shown[0]->getChildByTag(itemicon::kNumberTag), nullptr);
  EXPECT_EQ(shown[1]->getChildByTag(Accoutre::kQualityFrameTag), nullptr);
  EXPECT_EQ(shown[1]->getChildByTag(Accoutre::kSelectFrameTag), nullptr);
  EXPECT_EQ(shown[1]->getChildByTag(itemicon::kGlyphTag), nullptr);
  EXPECT_EQ(shown[1]->getChildByTag(itemicon::kNumberTag), nullptr);
  // The selected cell shows its selected frame in place of the plain one.
  EXPECT_FALSE(shown[0]->getChildByTag(Accoutre::kQualityFrameTag)->visible());
  scene_->removeChild(column, true);
}

}  // namespace
