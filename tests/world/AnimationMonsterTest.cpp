// Monster figures: the frame set of each type and facing, loaded in the
// background; a turn showing the other set; the pack fetched when the folder
// is missing and a failed one not fetched again until shown again; a figure
// shown anew never receiving the sets of the one before.

#include <gtest/gtest.h>

#include <string>

#include "tests/world/AnimationFixture.h"
#include "world/AnimationMonster.h"

namespace {

class AnimationMonsterTest : public vxtest::AnimationFixture {
 protected:
  // A monster's pack unpacked: the folders 1 and 2 of type 1, 3 of others.
  void writeMonster(int id) {
    const std::string root = "images/monsters/m" + std::to_string(id) + "/";
    for (int set : {1, 2, 3}) writeFrames(root + std::to_string(set) + "/", 2);
  }

  Ref<AnimationMonster> monsterOnScene(int id, int type, int dir) {
    auto monster = AnimationMonster::node();
    scene_->addChild(monster);
    monster->setMonster_dir(dir);
    monster->showAnimationByMonsterId(id, type);
    return monster;
  }
};

TEST_F(AnimationMonsterTest, EachTypeAndFacingPlaysItsSet) {
  writeMonster(4);
  struct Case {
    int type, dir;
    const char* shown;  // frame 0 of the set shown; null: none
  };
  const Case cases[] = {
      {1, 5, "images/monsters/m4/1/0.png"},
      {1, 1, "images/monsters/m4/2/0.png"},
      {1, 3, nullptr},
      {2, 5, "images/monsters/m4/3/0.png"},
      {2, 1, "images/monsters/m4/3/0.png"},
      {2, 3, "images/monsters/m4/3/0.png"},
      {3, 5, "images/monsters/m4/3/0.png"},
      {3, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", facing " << c.dir);
    auto monster = monsterOnScene(4, c.type, c.dir);
    EXPECT_EQ(monster->monster_dir(), c.dir);
    EXPECT_EQ(monster->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
    ASSERT_TRUE(settle());
    if (c.shown) {
      EXPECT_TRUE(monster->isFrameDisplayed(cached(c.shown)));
      EXPECT_EQ(monster->numberOfRunningActions(), 1u);
    } else {
      EXPECT_EQ(monster->numberOfRunningActions(), 0u);
    }
    monster->removeFromParentAndCleanup(true);
  }
  EXPECT_TRUE(requests_.empty());
}

TEST_F(AnimationMonsterTest, ATurnShowsTheOtherSet) {
  writeMonster(5);
  auto monster = monsterOnScene(5, 1, 5);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m5/1/0.png")));
  monster->setMonster_dir(1);
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m5/2/0.png")));
  advance(0.125 + 2 * kStep);
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m5/2/1.png")));
  monster->setMonster_dir(5);
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m5/1/0.png")));
}

TEST_F(AnimationMonsterTest, AMissingPackIsFetchedAndAFailedOneNotAgainUntilShownAgain) {
  auto monster = monsterOnScene(6, 1, 5);
  ASSERT_EQ(paths(), std::vector<std::string>{"images/monsters/m6.qy"});
  EXPECT_EQ(requests_[0]->type, 3);
  EXPECT_TRUE(requests_[0]->unzip);
  EXPECT_NE(monster->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  fail(0);
  advance(1);
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_NE(monster->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);

  monster->showAnimationByMonsterId(6, 1);
  ASSERT_EQ(requests_.size(), 2u);
  writeMonster(6);
  end(1, false);
  ASSERT_TRUE(settle());
  EXPECT_EQ(monster->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m6/1/0.png")));
}

TEST_F(AnimationMonsterTest, AFigureShownAnewNeverReceivesTheSetsOfTheOneBefore) {
  writeMonster(7);
  writeMonster(8);
  // The second figure's set is cached: it arrives before the first's.
  ASSERT_EQ(AnimationViewer::loadFileByFileFullPath("images/monsters/m8/3/", "%d.png").size(), 2u);
  auto monster = monsterOnScene(7, 1, 5);
  monster->showAnimationByMonsterId(8, 3);
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m8/3/0.png")));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m8/3/0.png")));
  monster->setMonster_dir(1);  // m8 has no set of facing 1: nothing new
  EXPECT_TRUE(monster->isFrameDisplayed(cached("images/monsters/m8/3/0.png")));
}

}  // namespace
