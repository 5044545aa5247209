// Role figures: the frame folder of each action, direction, suit and mount;
// stand and sit looping, the run stepped by the timer and kept going across
// a turn; facings outside 1 to 8 ignored; mirroring without scaling; role id
// 0 and a missing pack standing on the placeholder; a failed pack fetching
// nothing more until the figure is shown again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/AnimationFixture.h"
#include "world/AnimationRole.h"

namespace {

class AnimationRoleTest : public vxtest::AnimationFixture {
 protected:
  // A figure's pack unpacked: stand and run in directions 3 and 5, and sit.
  void writeRole(const std::string& pack) {
    const std::string root = "images/animations/role/" + pack + "/";
    for (int dir : {3, 5}) {
      writeFrames(root + "1/" + std::to_string(dir) + "/", 2, 20, 30);
      writeFrames(root + "2/" + std::to_string(dir) + "/", 4, 24, 32);
    }
    writeFrames(root + "3/", 2, 22, 20);
  }
  // Its pictures decoded before, as after the figure's first turns.
  void decodeRole(const std::string& pack) {
    const std::string root = "images/animations/role/" + pack + "/";
    for (const char* folder : {"1/3/", "1/5/", "2/3/", "2/5/", "3/"}) {
      ASSERT_FALSE(AnimationViewer::loadFileByFileFullPath(root + folder, "%d.png").empty()) << folder;
    }
  }

  Ref<AnimationRole> roleOnScene(int roleId, int suitId = 0) {
    auto role = AnimationRole::node();
    scene_->addChild(role);
    role->setPosition(CGPoint{100, 100});
    role->setRoleId(roleId);
    role->setSuitId(suitId);
    role->showRole();
    return role;
  }

  bool shows(const AnimationRole& role, const std::string& key) { return role.isFrameDisplayed(cached(key)); }

  // Time passes up to the run timer's next step.
  void tick(const AnimationRole& role) {
    const int before = role.runIndex();
    for (int i = 0; i < 16 && role.runIndex() == before; ++i) step();
  }
};

TEST(AnimationRoleFolders, FollowActionDirectionSuitAndMount) {
  struct Case {
    int roleId, suitId, action, dir;
    bool onCar;
    const char* folder;
  };
  const Case cases[] = {
      {3, 0, 1, 5, false, "images/animations/role/r3/1/5/"},
      {3, 12, 1, 5, false, "images/animations/role/r3_12/1/5/"},
      {3, 0, 2, 7, false, "images/animations/role/r3/2/7/"},
      {3, 0, 2, 7, true, "images/animations/role/r3/1/7/"},  // running on a mount stands
      {3, 12, 2, 2, true, "images/animations/role/r3_12/1/2/"},
      {3, 0, 3, 4, false, "images/animations/role/r3/3/"},     // sitting has no direction
      {3, 12, 3, 4, true, "images/animations/role/r3_12/3/"},  // nor on a mount
      {3, -2, 1, 5, false, "images/animations/role/r3/1/5/"},  // no suit below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnimationRole::actionFolder(c.roleId, c.suitId, c.action, c.dir, c.onCar), c.folder);
  }
  EXPECT_EQ(AnimationRole::packName(3, 0), "r3");
  EXPECT_EQ(AnimationRole::packName(3, 12), "r3_12");
}

TEST_F(AnimationRoleTest, StandsRunsAcrossATurnAndSits) {
  writeRole("r3");
  decodeRole("r3");
  auto role = roleOnScene(3);
  EXPECT_TRUE(role->isHasRole());
  EXPECT_EQ(role->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(role->roleAction(), AnimationRole::kStand);
  EXPECT_EQ(role->roleDir(), 5);
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/1/5/0.png"));
  EXPECT_EQ(role->numberOfRunningActions(), 1u);

  // Facings outside 1 to 8 change nothing.
  for (int dir : {0, 9, -1}) {
    role->setRoleDir(dir);
    EXPECT_EQ(role->roleDir(), 5) << dir;
    EXPECT_TRUE(shows(*role, "images/animations/role/r3/1/5/0.png")) << dir;
  }
  role->setRoleDir(3);
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/1/3/0.png"));

  // The run: stepped by the timer every 1/12 s, without an action.
  role->showRuning();
  EXPECT_EQ(role->numberOfRunningActions(), 0u);
  EXPECT_EQ(role->runFrames().size(), 4u);
  EXPECT_EQ(role->contentSize().width, 24);
  for (int i = 0; i < 3; ++i) tick(*role);
  EXPECT_EQ(role->runIndex(), 3);
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/2/3/2.png"));
  // A turn goes on with the next frame of the new direction.
  role->setRoleDir(5);
  tick(*role);
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/2/5/3.png"));
  tick(*role);
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/2/5/0.png"));  // wrapped

  // On a mount the run steps through the standing frames.
  role->setOnCar(true);
  role->setRoleDir(3);
  EXPECT_EQ(role->runFrames().size(), 2u);
  EXPECT_EQ(role->runFrames().front().get(), cached("images/animations/role/r3/1/3/0.png"));
  tick(*role);
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/1/3/1.png"));
  role->setOnCar(false);

  role->showSit();
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/3/0.png"));
  advance(1.0 / 12 + 2 * kStep);  // the loop starts on the next step
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/3/1.png"));
  role->showStand();
  EXPECT_TRUE(shows(*role, "images/animations/role/r3/1/3/0.png"));
}

TEST_F(AnimationRoleTest, PicturesNotDecodedYetPlayWhenInAndOnlyForTheNewestAction) {
  writeRole("r4");
  auto role = roleOnScene(4);
  EXPECT_TRUE(role->isHasRole());
  EXPECT_TRUE(role->isLoading());
  EXPECT_FALSE(shows(*role, "images/animations/role/r4/1/5/0.png"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(shows(*role, "images/animations/role/r4/1/5/0.png"));

  // A turn whose pictures are still decoding, then a turn back to decoded
  // ones: the first never plays.
  role->setRoleDir(3);
  EXPECT_TRUE(role->isLoading());
  role->setRoleDir(5);
  EXPECT_FALSE(role->isLoading());
  ASSERT_TRUE(settle());
  EXPECT_NE(cached("images/animations/role/r4/1/3/0.png"), nullptr);
  EXPECT_TRUE(shows(*role, "images/animations/role/r4/1/5/0.png"));
  advance(1.0 / 12 + 2 * kStep);
  EXPECT_TRUE(shows(*role, "images/animations/role/r4/1/5/1.png"));

  // Decoded once, a folder plays at once for any figure.
  auto other = roleOnScene(4);
  other->setRoleDir(3);
  EXPECT_FALSE(other->isLoading());
  EXPECT_TRUE(shows(*other, "images/animations/role/r4/1/3/0.png"));
}

// The parent places the name above the figure when it hears of a change:
// frames that were still decoding when the figure was shown tell it again,
// with their height.
TEST_F(AnimationRoleTest, FramesArrivingLaterTellTheParentTheFiguresHeight) {
  class Parent : public VxNode, public AnimationRole::Owner {
   public:
    AnimationRole* figure = nullptr;
    std::vector<float> heardHeights;
    void updateViewer() override { heardHeights.push_back(figure->contentSize().height); }
  };
  writeRole("r6");
  auto parent = make<Parent>();
  scene_->addChild(parent);
  auto role = AnimationRole::node();
  parent->figure = role.get();
  parent->addChild(role);
  role->setRoleId(6);
  role->showRole();
  ASSERT_TRUE(role->isLoading());
  ASSERT_TRUE(settle());
  ASSERT_FALSE(parent->heardHeights.empty());
  EXPECT_EQ(parent->heardHeights.back(), 30) << "the standing frames' height";
}

TEST_F(AnimationRoleTest, MirroringKeepsOnlyTheSign) {
  auto role = AnimationRole::node();
  const float cases[][2] = {{-3, -1}, {-0.5f, -1}, {2, 1}, {0, 1}, {1, 1}};
  for (const auto& c : cases) {
    role->setScaleX(c[0]);
    EXPECT_EQ(role->scaleX(), c[1]) << c[0];
  }
}

TEST_F(AnimationRoleTest, RoleIdZeroShowsOnlyThePlaceholder) {
  writeRole("r0");
  auto role = roleOnScene(0);
  EXPECT_FALSE(role->isHasRole());
  auto* placeholder = dynamic_cast<VxSprite*>(role->getChildByTag(AnimationViewer::kPlaceholderTag));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->position().y, -100);
  EXPECT_TRUE(requests_.empty());
  // Its size claims the placeholder and the height the figure stands above it.
  EXPECT_EQ(role->contentSize().width, kPlaceholderWidth);
  EXPECT_EQ(role->contentSize().height, kPlaceholderHeight + 5 + 100);
  role->showRuning();
  advance(0.5);
  EXPECT_TRUE(role->runFrames().empty());
}

TEST_F(AnimationRoleTest, AMissingPackIsFetchedAndAFailedOneNotAgainUntilShownAgain) {
  auto role = roleOnScene(7, 2);
  ASSERT_EQ(paths(), std::vector<std::string>{"images/animations/role/r7_2.qy"});
  EXPECT_TRUE(requests_[0]->unzip);
  EXPECT_EQ(requests_[0]->type, 22);
  EXPECT_NE(role->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_FALSE(role->isHasRole());
  // Actions change nothing while the pack is missing.
  role->showRuning();
  role->setRoleDir(3);
  EXPECT_TRUE(role->runFrames().empty());

  fail(0);
  EXPECT_NE(role->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_FALSE(role->isWaitingForPack());
  advance(1);
  EXPECT_EQ(requests_.size(), 1u);

  // Shown again: fetched again; a pack that comes without the folder is
  // not fetched once more.
  role->showRole();
  ASSERT_EQ(requests_.size(), 2u);
  end(1, false);
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_NE(role->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);

  // A pack that comes with the folder shows the figure in its action.
  role->showRole();
  ASSERT_EQ(requests_.size(), 3u);
  writeRole("r7_2");
  end(2, false);
  EXPECT_TRUE(role->isHasRole());
  EXPECT_EQ(role->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(role->runFrames().size(), 4u);
  tick(*role);
  EXPECT_TRUE(shows(*role, "images/animations/role/r7_2/2/3/0.png"));
}

TEST_F(AnimationRoleTest, AFigureThatLeftIsNotCalledByItsDownload) {
  auto role = roleOnScene(8);
  ASSERT_EQ(requests_.size(), 1u);
  role->removeFromParentAndCleanup(true);
  EXPECT_TRUE(requests_[0]->freed);
  writeRole("r8");
  end(0, false);
  EXPECT_FALSE(role->isHasRole());
}

}  // namespace
