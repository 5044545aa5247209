// The formation window: the formation it opens on, the member column's
// marks, what it clears on exit, registration with the window host, and
// screenshots of the window and of a drag with its tip on both devices.

#include "heroes/PhalanxPanel.h"

#include <gtest/gtest.h>

#include "data/playerRecord.h"
#include "heroes/installHeroesUiHooks.h"
#include "tests/heroes/PhalanxFixture.h"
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
      const bool in = c.shown == 1 ? (member->tag() == kMainRole || member->tag() == 12 || member->tag() == 13)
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
                gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), R"({"s":1,"f":"posSet","d":{"id":5}})"),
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

TEST_F(PhalanxPanelTest, TutorialWalksHeroTwentyOneFromTheListIntoASlotAndBackOnAMissedDrop) {
  struct IntroCase {
    const char* name;
    bool intoSlot;
    std::int32_t stepAfter;
  };
  for (const IntroCase& c : {IntroCase{"into slot 7", true, 8}, IntroCase{"dropped off every slot", false, 6}}) {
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

// With the application's own pictures.
class PhalanxScreenshotTest : public PhalanxFixture {
 protected:
  PhalanxScreenshotTest() { bundleResources_ = true; }
};

TEST_F(PhalanxScreenshotTest, HeadlessScreenshotsOfTheWindowAndADragWithItsTip) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const std::string device = idiom == Idiom::Pad ? "pad" : "phone";
    open(idiom);
    advance(0.5);
    shoot("formation-window-" + device + ".png");
    const CGPoint to = slotPoint(7);
    press(slotPoint(2));
    moveTo(to);
    moveTo(to);
    advance(0.2);
    EXPECT_TRUE(grid()->phalanxAttributeTips()->visible());
    shoot("formation-drag-" + device + ".png");
    release(to);
    closeWindow();
  }
}

}  // namespace
}  // namespace phalanxtest
