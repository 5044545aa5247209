// The animated figure loaders against a fake resource loader: a hero figure
// whose pack is missing shows the placeholder and asks for the pack to be
// unpacked, starts standing once it is there, and falls back to the plain
// figure when the pack with equipment fails; the player's own hero wears its
// slot-2 equipment; attacks play once and return to standing (at once, with
// the end action, when the attack has fewer than 2 frames); nothing attacks
// before standing; mount figures by direction.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/VxCallBlock.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ui/ResourceFixture.h"
#include "ui/CarViewerContent.h"
#include "ui/RoleViewerContent.h"

namespace {

using namespace gameui;

// Requests pile up in requests_ in the order asked, and a case ends one by its index with fail()
// or end(). Whether a figure then stands depends on the frames a case has written to disk by that
// moment.
class FigureViewerContentTest : public vxtest::ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Phone);
    // Heroes 3 and 4 have a row, and mounts 1 to 3 get "isDir" 0, 1 and 2 from id - 1. Other ids
    // give an empty row, which the cases with hero 99 and mount 9 rely on.
    hooks_->staticRow = [](const std::string& table, int id) {
      if (table == "role" && (id == 3 || id == 4)) return platform::Dict{{"offset", 20}};
      if (table == "car" && id >= 1 && id <= 3)
        return platform::Dict{{"offset", 10}, {"isshadow", 7}, {"high", 30}, {"isDir", id - 1}};
      return platform::Dict{};
    };
    hooks_->playerRoleId = [] { return 3; };
    // Hero 3 gets 41 for slot 2 and other questions get 0, so the fall-back can be told from the
    // first load by equipId().
    hooks_->equipmentWorn = [](int roleId, int slot) { return roleId == 3 && slot == 2 ? 41 : 0; };
  }

  // Names run from 0.png to count - 1, and the folder must end in a slash because the number is
  // appended directly. A count of 0 writes nothing. The red value 50 + i keeps the frames
  // different.
  void writeFrames(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
      writeSolid(folder + std::to_string(i) + ".png", 4, 6, {static_cast<std::uint8_t>(50 + i), 0, 0, 255});
    }
  }
  // Looks the frame up in the shared cache by its path, so a frame that was not loaded gives false
  // instead of a crash.
  static bool shows(AnimationPlayer* figure, const std::string& frame) {
    VxSpriteFrame* cached = VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    return cached && figure->isFrameDisplayed(cached);
  }
  // The block keeps the bare pointer, so the counter must outlive the action that holds it.
  Ref<VxFiniteTimeAction> counting(int* calls) {
    return VxCallBlock::actionWithBlock([calls] { ++*calls; });
  }
  // The figure of hero 4 (another player's, plain) standing on two frames.
  Ref<RoleViewerContent> standingFigure() {
    // The frames must be on disk before the load: with them there the figure stands at once and
    // needs no callback.
    writeFrames("images/fight/ani/r4/1/battle-stand/", 2);
    auto figure = RoleViewerContent::node();
    scene_->addChild(figure);
    figure->loadTargetOtherRole(4, 0);
    return figure;
  }
};

TEST_F(FigureViewerContentTest, TheOwnHeroWearsItsEquipmentAndFallsBackToThePlainFigureWhenThatPackFails) {
  auto figure = RoleViewerContent::node();
  // A direction other than 1 is set first, so the check on dir() shows that loading puts it back
  // to 1.
  figure->setDir(5);
  scene_->addChild(figure);
  figure->loadTargetRole(3);
  EXPECT_EQ(figure->dir(), 1);
  EXPECT_EQ(figure->equipId(), 41);
  ASSERT_EQ(paths(), std::vector<std::string>{"images/fight/ani/r3_41.qy"});
  EXPECT_TRUE(requests_[0]->unzip);
  EXPECT_EQ(requests_[0]->type, 12);
  auto* placeholder = figure->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->anchorPoint().y, 0);
  ASSERT_NE(figure->roleAnima(), nullptr);
  EXPECT_EQ(figure->roleAnima()->position().y, -10);  // offset 20, halved on the phone

  // Failing the pack with equipment sets equipId() to 0 and asks for the same hero's pack without
  // the _41.
  fail(0);
  EXPECT_EQ(figure->equipId(), 0);
  ASSERT_EQ(paths(), (std::vector<std::string>{"images/fight/ani/r3_41.qy", "images/fight/ani/r3.qy"}));
  // The children are counted by hand because getChildByTag() gives one node and would hide a
  // second placeholder left by the second request.
  int placeholders = 0;
  for (std::uint32_t i = 0; i < figure->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(figure->children()->objectAtIndex(i));
    if (child && child->tag() == BaseLoaderViewerContent::kPlaceholderTag) ++placeholders;
  }
  EXPECT_EQ(placeholders, 1);

  // The pack arrives unpacked: the figure stands.
  writeFrames("images/fight/ani/r3/1/battle-stand/", 3);
  end(1, false);
  EXPECT_EQ(figure->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag), nullptr);
  EXPECT_TRUE(figure->isLoaded());
  EXPECT_TRUE(shows(figure->roleAnima(), "images/fight/ani/r3/1/battle-stand/0.png"));
  // Frames last 0.09 s: 0.png from 0, 1.png from 0.09 and 2.png from 0.18. The extra step carries
  // the time safely past that last change.
  advance(0.18 + kStep);
  EXPECT_TRUE(shows(figure->roleAnima(), "images/fight/ani/r3/1/battle-stand/2.png"));

  // A plain figure that fails stays on its placeholder.
  auto plain = RoleViewerContent::node();
  scene_->addChild(plain);
  // This load names no equipment, so there is no plainer pack left to ask for and the count must
  // stay at 3 after the failure.
  plain->loadTargetOtherRole(4, 0);
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[2]->path, "images/fight/ani/r4.qy");
  fail(2);
  EXPECT_EQ(requests_.size(), 3u);
  EXPECT_NE(plain->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag), nullptr);
  EXPECT_FALSE(plain->isLoaded());
}

TEST_F(FigureViewerContentTest, AHeroWithoutARowGivesAnEmptyFigure) {
  auto figure = RoleViewerContent::node();
  // Without a row the id falls back to 0 and nothing is requested, yet roleAnima() still exists
  // for callers to use.
  figure->loadTargetRole(99);
  ASSERT_NE(figure->roleAnima(), nullptr);
  EXPECT_EQ(figure->roleId(), 0);
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(figure->getActionString("battle-stand"), "images/fight/ani/r0/1/battle-stand/");
}

TEST_F(FigureViewerContentTest, NothingAttacksBeforeTheFigureStands) {
  auto figure = RoleViewerContent::node();
  scene_->addChild(figure);
  figure->loadTargetOtherRole(4, 0);  // the pack is missing
  ASSERT_EQ(requests_.size(), 1u);
  figure->showSkill();  // would go back to standing, had it started
  EXPECT_FALSE(figure->isLoaded());
  EXPECT_NE(figure->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag), nullptr);
  // A standing figure has one running action, its loop; 0 shows that neither the attack nor the
  // loop was started.
  EXPECT_EQ(figure->roleAnima()->numberOfRunningActions(), 0u);
}

TEST_F(FigureViewerContentTest, AnAttackPlaysOnceThenStandsAndRunsTheEndAction) {
  struct Case {
    int frames;
    double after;  // seconds until standing again
  };
  // Three attack frames of 0.09 s take 0.27 s. With 0 or 1 frame the attack is skipped, so
  // standing and the end action follow at once.
  const Case cases[] = {{0, 0}, {1, 0}, {3, 0.27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    requests_.clear();
    // The cache is shared and outlives a round, so frames loaded in the round before would still
    // be found in it.
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    const std::string attack = "images/fight/ani/r4/1/battle-attackex/";
    // Clearing the folder makes the number of attack frames exactly c.frames, whatever an earlier
    // round wrote there.
    std::filesystem::remove_all(home_.path() / attack);
    writeFrames(attack, c.frames);
    auto figure = standingFigure();
    ASSERT_TRUE(figure->isLoaded());
    int calls = 0;
    figure->showSkillByEndCall(counting(&calls));
    if (c.frames >= 2) {
      EXPECT_TRUE(shows(figure->roleAnima(), attack + "0.png"));
      // Half way, at 0.135 s, the attack is still playing and the end action must not have run.
      advance(c.after / 2);
      EXPECT_EQ(calls, 0);
    }
    advance(c.after + 3 * kStep);
    EXPECT_EQ(calls, 1);
    // Either standing frame will do, since the loop may have moved on during the extra steps.
    EXPECT_TRUE(shows(figure->roleAnima(), "images/fight/ani/r4/1/battle-stand/0.png") ||
                shows(figure->roleAnima(), "images/fight/ani/r4/1/battle-stand/1.png"));
    EXPECT_EQ(figure->roleAnima()->numberOfRunningActions(), 1u);  // the standing loop
    // Another second lets the standing loop go round several times, to show that it does not
    // repeat the end action.
    advance(1);
    EXPECT_EQ(calls, 1);
    figure->showSkill();  // without an end action
    figure->removeFromParentAndCleanup(true);
  }
}

TEST_F(FigureViewerContentTest, MountFiguresPlayByDirection) {
  // Mount 1 does not turn; 2 turns; 3 ("isDir" 2) plays nothing.
  auto plainMount = CarViewerContent::node();
  scene_->addChild(plainMount);
  plainMount->loadTargetCar(1, 1, 1);
  EXPECT_EQ(plainMount->shadowSize(), 7);
  EXPECT_EQ(plainMount->inSkyHigh(), 30);
  ASSERT_EQ(paths(), std::vector<std::string>{"images/animations/car/car1.qy"});
  EXPECT_TRUE(requests_[0]->unzip);
  EXPECT_EQ(requests_[0]->type, 12 + 9);
  auto* placeholder = plainMount->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag);
  ASSERT_NE(placeholder, nullptr);
  // Mounts hang the placeholder from its top edge, where heroes stand it on its bottom edge with
  // 0.
  EXPECT_EQ(placeholder->anchorPoint().y, 1);
  // With "isDir" 0 the frames lie directly in the mount's folder, without a folder per direction.
  writeFrames("images/animations/car/car1/", 2);
  end(0, false);
  EXPECT_EQ(plainMount->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag), nullptr);
  ASSERT_NE(plainMount->car(), nullptr);
  EXPECT_EQ(plainMount->car()->position().y, 10);  // (30 - 10) halved
  // The mount's frames are not ready when car() appears, so the run loop has to turn until
  // isLoading() is false.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !plainMount->car()->isLoading(); }, 10));
  EXPECT_TRUE(shows(plainMount->car(), "images/animations/car/car1/0.png"));

  // Directions 1 and 3 have their own folders, written before the load so that no pack is
  // requested.
  writeFrames("images/animations/car/car2/1/", 2);
  writeFrames("images/animations/car/car2/3/", 2);
  auto turning = CarViewerContent::node();
  scene_->addChild(turning);
  turning->loadTargetCar(2, 1, 1);
  ASSERT_NE(turning->car(), nullptr);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !turning->car()->isLoading(); }, 10));
  EXPECT_TRUE(shows(turning->car(), "images/animations/car/car2/1/0.png"));
  turning->updateDir(1, -1);  // the same direction: not even the scale
  EXPECT_EQ(turning->scaleXValue(), 1);
  // A new direction takes the scale along and loads the frames of folder 3, hence the second wait.
  turning->updateDir(3, -1);
  EXPECT_EQ(turning->scaleXValue(), -1);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !turning->car()->isLoading(); }, 10));
  EXPECT_TRUE(shows(turning->car(), "images/animations/car/car2/3/0.png"));

  writeFrames("images/animations/car/car3/", 2);
  auto still = CarViewerContent::node();
  scene_->addChild(still);
  still->loadTargetCar(3, 1, 1);
  ASSERT_NE(still->car(), nullptr);
  EXPECT_FALSE(still->car()->isLoading());
  EXPECT_EQ(still->car()->numberOfRunningActions(), 0u);

  // A failed pack stays on the placeholder.
  auto missing = CarViewerContent::node();
  scene_->addChild(missing);
  missing->loadTargetCar(9, 1, 1);
  EXPECT_EQ(missing->carOffset(), 0);
  // The two requests are those of mounts 1 and 9; mounts 2 and 3 found their files and asked for
  // nothing.
  ASSERT_EQ(requests_.size(), 2u);
  fail(1);
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_NE(missing->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag), nullptr);
  EXPECT_EQ(missing->car(), nullptr);
}

}  // namespace
