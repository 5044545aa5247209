// The formation window: the formation it opens on, the member column's
// marks, what it clears on exit, registration with the window host, and
// screenshots of the window and of a drag with its tip on both devices.

#include "heroes/PhalanxPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/playerRecord.h"
#include "heroes/PhalanxInfoMenu.h"
#include "heroes/PhalanxList.h"
#include "heroes/PhalanxMemberList.h"
#include "heroes/PhalanxMemberMenu.h"
#include "heroes/installHeroesUiHooks.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/BakedWords.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/RoleViewerContent.h"
#include "ui/Window.h"

namespace phalanxtest {
namespace {

class PhalanxPanelTest : public PhalanxFixture {};

TEST_F(PhalanxPanelTest, OpensOnTheFormationInUseAndMarksItsHeroes) {
  struct OpenCase {
    const char* name;
    std::int32_t posId;
    std::int32_t shown;
  };
  for (const OpenCase& c : {OpenCase{"in use", 6, 2}, OpenCase{"no such record", 99, 1}}) {
    SCOPED_TRACE(c.name);
    open(Idiom::Pad, record().formation(6, 2, 1, {{2, kMainRole}, {1, 15}}).player("posId", c.posId));
    EXPECT_EQ(grid()->phalanxId(), c.shown);
    EXPECT_EQ(list()->activePid(), c.shown);
    EXPECT_EQ(list()->selectedPid(), c.shown);
    EXPECT_EQ(phalanx::currentDetail(), grid());
    // Party heroes only, in role-list order.
    std::vector<std::int32_t> column;
    for (const Ref<PhalanxMemberMenu>& member : members()->memberArray()) column.push_back(member->tag());
    EXPECT_EQ(column, (std::vector<std::int32_t>{kMainRole, 12, 13, 15, 21}));
    for (const Ref<PhalanxMemberMenu>& member : members()->memberArray()) {
      const bool in = c.shown == 1
                          ? (member->tag() == kMainRole || member->tag() == 12 || member->tag() == 13)
                          : (member->tag() == kMainRole || member->tag() == 15);
      EXPECT_EQ(member->isInArray(), in) << member->tag();
    }
    closeWindow();
  }
}

TEST_F(PhalanxPanelTest, ExitDropsTheGridAndTheTouchLock) {
  open(Idiom::Phone);
  press(slotPoint(2));
  ASSERT_TRUE(phalanx::touchLock());
  Ref<PhalanxDetail> kept = grid();
  closeWindow();
  EXPECT_EQ(phalanx::currentDetail(), nullptr);
  EXPECT_FALSE(phalanx::touchLock());
  EXPECT_EQ(kept->getChildByTag(PhalanxDetail::kDraggedTag), nullptr);
  // A reply after the window closed goes to the link's applier, which
  // stores the record the request carried.
  GameConnectionHelper::shared().start();
  open(Idiom::Phone);
  drag(slotPoint(2), slotPoint(5));
  ASSERT_EQ(sentOf("posSet").size(), 1u);
  closeWindow();
  const auto& live = GameConnectionRequest::liveRequests();
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(live.back()->target(), nullptr);
  link().socket(&socket_,
                gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()),
                                         R"({"s":1,"f":"posSet","d":{"id":5}})"),
                0);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(slotOf(1, 2), 13);
  EXPECT_EQ(slotOf(1, 5), 12);
}

TEST_F(PhalanxPanelTest, WindowHostOpensTypeSix) {
  start(Idiom::Pad);
  store().initPlayerData(record().build());
  gameui::Window::setPanelMakers(heroesWindowMakers());
  EXPECT_EQ(gameui::Window::shared()->showWindow(PhalanxPanel::kWindowType, true), 1);
  advance(0.5);
  ASSERT_NE(phalanx::currentDetail(), nullptr);
  EXPECT_EQ(phalanx::currentDetail()->phalanxId(), 1);
  gameui::Window::shared()->removeWindow(PhalanxPanel::kWindowType);
  advance(0.5);
  EXPECT_EQ(phalanx::currentDetail(), nullptr);
  gameui::Window::stopAll();
  gameui::Window::clearPanelMakers();
}

// On the pad the frame is larger than the formation's box: the box stands
// in the middle of it, up and down as across, no empty band of the frame's
// field over it larger than the one under it.
TEST_F(PhalanxPanelTest, OnThePadTheBoxStandsInTheMiddleOfTheFrame) {
  PhalanxPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel->background(), nullptr);
  ASSERT_NE(panel->phalanxBox(), nullptr);
  const CGRect frame = vxtest::worldBox(panel->background());
  const CGRect box = vxtest::worldBox(panel->phalanxBox());
  const float over = frame.origin.y + frame.size.height - (box.origin.y + box.size.height);
  const float under = box.origin.y - frame.origin.y;
  const float left = box.origin.x - frame.origin.x;
  const float right = frame.origin.x + frame.size.width - (box.origin.x + box.size.width);
  EXPECT_NEAR(over, under, 1.0f);
  EXPECT_NEAR(left, right, 1.0f);
  EXPECT_GT(under, 0);
  EXPECT_GT(left, 0);
}

TEST_F(PhalanxPanelTest, TutorialWalksHeroTwentyOneFromTheListIntoASlotAndBackOnAMissedDrop) {
  struct IntroCase {
    const char* name;
    bool intoSlot;
    std::int32_t stepAfter;
  };
  for (const IntroCase& c :
       {IntroCase{"into slot 7", true, 8}, IntroCase{"dropped off every slot", false, 6}}) {
    SCOPED_TRACE(c.name);
    datatest::PlayerRecordBuilder builder = record();
    builder.set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, 6}});
    open(Idiom::Pad, builder);
    ASSERT_NE(Intro::existing(), nullptr) << "step 6 points at hero 21";
    EXPECT_EQ(phalanx::introMember(), members()->memberArray().back().get());
    const CGPoint slot = slotPoint(7);
    press(memberPoint(21));
    EXPECT_EQ(Intro::getCurrenStep(), 7);
    moveTo(c.intoSlot ? slot : gridPoint(-60, 10));
    moveTo(c.intoSlot ? slot : gridPoint(-60, 10));
    release(c.intoSlot ? slot : gridPoint(-60, 10));
    EXPECT_EQ(Intro::getCurrenStep(), c.stepAfter);
    EXPECT_EQ(sentOf("posSet").size(), c.intoSlot ? 1u : 0u);
    closeWindow();
    Intro::stopAll();
    Intro::resetCurrenStep();
    socket_.writes.clear();
    GameConnectionRequest::removeAll();
  }
}

// The tutorial drops hero 21 on the cell at its display index; a formation
// without a cell there offers its first cell that is not the eye, where the
// main role stands.
TEST_F(PhalanxPanelTest, TheTutorialsCellIsTheOneAtItsIndexOrTheFirstThatIsNotTheEye) {
  // Formation 12: its eye is its first cell, and it has no cell at index 4
  // (without cells 1 and 3 its cells are not shifted).
  GameDB& db = *GameDB::shared();
  Dict position = *db.readDB("position");
  position["12"] = Dict{{"id", 12}, {"name", "方圆阵"}, {"info", "方圆阵之效"}, {"eye", 2}};
  ASSERT_TRUE(db.writeDB(position, "position"));
  ASSERT_TRUE(db.writeDB(Dict{{"1", levelRow(1, {{2, "STR:1"}, {5, "DEF:1"}, {6, "HP:10"}},
                                             Dict{{"lockLevel", 1}, {"lockTask", 0}})}},
                         "pos_level_12"));
  struct Case {
    const char* what;
    std::int32_t formation;
    std::size_t eye;  // where the main role stands
    int cell;         // the slot the tutorial offers
  };
  const Case cases[] = {
      {"a cell at the index (shifted)", 2, 2, 1},
      {"no cell at the index, the eye last", 1, 8, 2},
      {"no cell at the index, the eye first", 12, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", 30).player("coin1", 1000).player("rid", kMainRole).player("posId", 5);
    builder.hero(1, kMainRole).hero(2, 12).hero(6, 21);
    builder.formation(5, c.formation, 1, {{c.eye, kMainRole}});
    open(Idiom::Pad, builder);
    auto* cell = dynamic_cast<PhalanxIcon*>(phalanx::introSlot());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), c.cell);
    EXPECT_FALSE(cell->isEye()) << "the main role's cell";
    EXPECT_TRUE(cell->visible());
    closeWindow();
  }
}

// With the application's own pictures: the heroes' heads from the bundle's
// folder of resource type 62, and a party of the sample world's heroes on
// its formations.
class PhalanxScreenshotTest : public PhalanxFixture,
                              public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  // The box in window points of what `node` draws on the screen as it is:
  // the pixels that change when it is drawn, faint edges left out. Nothing
  // when it draws nothing there.
  std::optional<CGRect> inkOf(VxNode* node) {
    const bool shown = node->visible();
    node->setVisible(false);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const std::vector<std::uint8_t> without = pixels_;
    node->setVisible(true);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    node->setVisible(shown);
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const vxtest::Rgba drawn = at(x, y);
        const vxtest::Rgba under = vxtest::pixelAt(without, w, x, h - 1 - y);
        const int change = std::abs(drawn.r - under.r) + std::abs(drawn.g - under.g) + std::abs(drawn.b - under.b);
        if (change < 96) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return std::nullopt;
    const auto k = static_cast<float>(scale_);
    return CGRect{CGPoint{x0 / k, y0 / k}, CGSize{(x1 + 1 - x0) / k, (y1 + 1 - y0) / k}};
  }
  PhalanxScreenshotTest() {
    bundleResources_ = true;
    tallPhone_ = GetParam().tall;
  }
  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    // The sample world's formations, their levels and its heroes (whose
    // offsets place their figures), and the party's battle figures as the
    // world serves them.
    ASSERT_NO_FATAL_FAILURE(vxtest::storeSampleTables({"position", "pos_level", "role"}));
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/fight/ani", {"r1", "r12", "r13", "r15", "r35"}}}));
    hooks_->staticRow = [](const std::string& table, int id) {
      return platform::dictValue(GameDB::shared()->getInfo(table, id));
    };
    const auto figures = hooks_->resourcePath;
    hooks_->resourcePath = [figures](int type, const std::string& name) {
      return type == 62 ? "images/ui/characterIcon/mumber_icon/" + name : figures(type, name);
    };
  }
  // Keeps the picture once the figures stand, none left on its placeholder.
  void shootSettled(const std::string& name) {
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << name;
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << name << " keeps placeholders in its picture";
    // A hero placed stands as his figure, not as an empty one.
    for (gameui::RoleViewerContent* figure : vxtest::nodesOf<gameui::RoleViewerContent>(scene_.get()))
      EXPECT_TRUE(figure->isLoaded()) << name << ": an empty figure on the grid";
    shoot(name);
  }
  // A character of the world (role 1) with its recruits; its formation 1
  // (slots 7, 8 and 9 open at level 1) holds recruit 12 in slot 7 and the
  // character in the eye, slot 8.
  static constexpr std::int32_t kSampleRole = 1;
  static datatest::PlayerRecordBuilder sampleParty() {
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", 30).player("coin1", 1000).player("rid", kSampleRole).player("posId", 5);
    builder.hero(1, kSampleRole).hero(2, 12).hero(3, 13).hero(4, 14, false).hero(5, 15).hero(6, 35);
    builder.formation(5, 1, 1, {{7, 12}, {8, kSampleRole}});
    return builder;
  }
};

TEST_P(PhalanxScreenshotTest, HeadlessScreenshotsOfTheWindowAndADragWithItsTip) {
  const std::string device = GetParam().picture;
  open(GetParam().idiom, sampleParty());
  advance(0.5);
  shootSettled("formation-window-" + device + ".png");
  // Every hero card shows its head.
  for (const Ref<PhalanxMemberMenu>& card : members()->memberArray()) {
    VxNode* head = card->characterIcon();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->children() && head->children()->count() > 0) << "a blank card for " << card->tag();
  }
  // The formation entries stand on the screen, their names and marks on
  // their plates.
  const float screen = director_->winSize().width;
  for (const Ref<PhalanxInfoMenu>& entry : list()->entries()) {
    const CGRect box = vxtest::worldBox(entry.get());
    EXPECT_LE(box.origin.x + box.size.width, screen + 0.01f);
    for (VxNode* part : {static_cast<VxNode*>(entry->title()), static_cast<VxNode*>(entry->levelup())}) {
      if (!part || !part->visible()) continue;
      const CGRect inner = vxtest::worldBox(part);
      EXPECT_LE(inner.origin.x + inner.size.width, box.origin.x + box.size.width + 0.5f) << entry->tag();
    }
  }
  const CGPoint to = slotPoint(9);
  press(slotPoint(7));
  moveTo(to);
  moveTo(to);
  advance(0.2);
  EXPECT_TRUE(grid()->phalanxAttributeTips()->visible());
  shootSettled("formation-drag-" + device + ".png");
  release(to);
  closeWindow();
}

// Each entry's lines (the "in use" label, the name, the level) and its mark
// lie on its plate apart from one another, the mark inside the plate's rim;
// on a phone, where the plate is drawn small, the letters, the buttons' words
// drawn into their pictures among them, are at least the readable minimum as
// drawn. The party's formation 1 is in use and can be
// raised, so its plate holds all four at once; the others are offered for
// learning.
TEST_P(PhalanxScreenshotTest, EntryLinesStayOnThePlateApartAndReadable) {
  open(GetParam().idiom, sampleParty());
  advance(0.5);
  ASSERT_FALSE(list()->entries().empty());
  const bool phone = GetParam().idiom == Idiom::Phone;
  const auto drawnScale = [](VxNode* node) {
    float scale = 1;
    for (VxNode* up = node; up; up = up->parent()) scale *= std::fabs(up->scaleY());
    return scale;
  };
  bool sawEveryPart = false;
  for (const Ref<PhalanxInfoMenu>& entry : list()->entries()) {
    SCOPED_TRACE(entry->tag());
    const CGRect plate = vxtest::worldBox(entry.get());
    std::vector<VxNode*> parts;
    for (VxNode* part : {static_cast<VxNode*>(entry->use()), static_cast<VxNode*>(entry->title()),
                         static_cast<VxNode*>(entry->level()), static_cast<VxNode*>(entry->study()),
                         static_cast<VxNode*>(entry->levelup())}) {
      if (part && part->visible()) parts.push_back(part);
    }
    sawEveryPart = sawEveryPart || parts.size() == (phone ? 4u : 3u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const CGRect box = vxtest::worldBox(parts[i]);
      EXPECT_GE(box.origin.x, plate.origin.x - 0.5f) << i;
      EXPECT_GE(box.origin.y, plate.origin.y - 0.5f) << i;
      EXPECT_LE(box.origin.x + box.size.width, plate.origin.x + plate.size.width + 0.5f) << i;
      EXPECT_LE(box.origin.y + box.size.height, plate.origin.y + plate.size.height + 0.5f) << i;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const CGRect other = vxtest::worldBox(parts[j]);
        const float across = std::min(box.origin.x + box.size.width, other.origin.x + other.size.width) -
                             std::max(box.origin.x, other.origin.x);
        const float down = std::min(box.origin.y + box.size.height, other.origin.y + other.size.height) -
                           std::max(box.origin.y, other.origin.y);
        EXPECT_FALSE(across > 1 && down > 1) << i << " overlaps " << j;
      }
      // The study and level-up buttons stand inside the plate's gold rim,
      // drawn 2.5 points in from the edge of the phone's 70-point plate (they
      // ran over its bottom edge).
      if (parts[i] == entry->study() || parts[i] == entry->levelup()) {
        const float rim = plate.size.width * 2.5f / 70 - 0.25f;
        EXPECT_GE(box.origin.y, plate.origin.y + rim) << "a button over the plate's bottom rim";
        EXPECT_LE(box.origin.x + box.size.width, plate.origin.x + plate.size.width - rim)
            << "a button over the plate's side rim";
        // Their words are drawn into their pictures, out of the layout
        // check's reach: on a phone they read at least as large as a 9-point
        // label as the list shows them.
        if (phone) {
          const bool study = parts[i] == entry->study();
          const float letters = vxtest::bakedLetterPoints(
              study ? PhalanxInfoMenu::kStudyImage : PhalanxInfoMenu::kLevelupImage, study ? "学习" : "升级",
              "STHeitiTC-Medium", {}, box.size.height / parts[i]->contentSize().height);
          EXPECT_GE(letters, VxLabelTTF::kMinPhoneFontPoints - 0.01f) << (study ? "学习" : "升级");
        }
      }
      if (auto* line = dynamic_cast<VxLabelTTF*>(parts[i]); line && phone) {
        EXPECT_GE(line->fontSize() * drawnScale(line), VxLabelTTF::kMinPhoneFontPoints - 0.01f)
            << line->string();
      }
    }
  }
  EXPECT_TRUE(sawEveryPart) << "the entry in use with its level-up mark";
  closeWindow();
}

// The lines' letters as drawn stand clear of the mark under them and of the
// plate's gold rim, by a couple of points, so that no line reads as touching
// either (the level line stood within a point of the learn mark, and the in-use
// plate's top line ran up to its rim). Measured on the drawn pixels: a
// label's box holds more than its letters.
TEST_P(PhalanxScreenshotTest, EntryLinesKeepClearOfTheMarkAndTheRim) {
  open(GetParam().idiom, sampleParty());
  advance(0.5);
  ASSERT_FALSE(list()->entries().empty());
  constexpr float kClear = 2.5f;
  bool sawThreeLines = false;
  for (const Ref<PhalanxInfoMenu>& entry : list()->entries()) {
    SCOPED_TRACE(entry->tag());
    // Only the plates the list shows; the rest are scrolled out of its view.
    const std::optional<CGRect> shown = inkOf(entry.get());
    const CGRect plate = vxtest::worldBox(entry.get());
    if (!shown || shown->size.height < plate.size.height * 0.8f) continue;
    const float rim = plate.size.width * 2.5f / 70;
    VxNode* mark = nullptr;
    for (VxNode* candidate : {static_cast<VxNode*>(entry->study()), static_cast<VxNode*>(entry->levelup())}) {
      if (candidate && candidate->visible()) mark = candidate;
    }
    const std::optional<CGRect> markInk = mark ? inkOf(mark) : std::nullopt;
    int lines = 0;
    for (VxLabelTTF* line : {entry->use(), entry->title(), entry->level()}) {
      if (!line || !line->visible() || line->string().empty()) continue;
      SCOPED_TRACE(line->string());
      ++lines;
      const std::optional<CGRect> ink = inkOf(line);
      ASSERT_TRUE(ink.has_value()) << "the line draws";
      const float top = ink->origin.y + ink->size.height;
      EXPECT_LE(top, plate.origin.y + plate.size.height - rim - kClear) << "letters up against the top rim";
      EXPECT_GE(ink->origin.y, plate.origin.y + rim + kClear) << "letters down against the bottom rim";
      EXPECT_LE(ink->origin.x + ink->size.width, plate.origin.x + plate.size.width - rim - kClear)
          << "letters against the side rim";
      if (!markInk) continue;
      const float across = std::min(ink->origin.x + ink->size.width, markInk->origin.x + markInk->size.width) -
                           std::max(ink->origin.x, markInk->origin.x);
      if (across <= 0) continue;
      const float gap = std::max(ink->origin.y - (markInk->origin.y + markInk->size.height),
                                 markInk->origin.y - top);
      EXPECT_GE(gap, kClear) << "letters up against the mark";
    }
    sawThreeLines = sawThreeLines || lines == 3;
  }
  EXPECT_TRUE(sawThreeLines || GetParam().idiom == Idiom::Pad) << "the entry in use with its three lines";
  closeWindow();
}

INSTANTIATE_TEST_SUITE_P(Screens, PhalanxScreenshotTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace phalanxtest
