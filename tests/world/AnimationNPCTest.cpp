// NPC figures: the placeholder with the height the figure stands above it,
// the pack fetched when the folder is missing, the frames loaded in the
// background replacing the placeholder and resizing the figure (its parent
// told), a failed pack fetching nothing more until shown again, and a
// folder without frames showing nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/VxNode.h"
#include "tests/world/AnimationFixture.h"
#include "world/AnimationNPC.h"

namespace {

// A parent that follows its figure's size.
class NpcOwner : public VxNode, public AnimationNPC::Owner {
 public:
  static Ref<NpcOwner> node() { return makeNode<NpcOwner>(); }
  void updateBaseSize() override { ++updates; }
  int updates = 0;
};

class AnimationNPCTest : public vxtest::AnimationFixture {
 protected:
  Ref<AnimationNPC> npcOnScene(int npcId, NpcOwner* owner) {
    auto npc = AnimationNPC::node();
    owner->addChild(npc);
    npc->setPosition(CGPoint{0, 20.7f});
    npc->showAnimationByNPCId(npcId);
    return npc;
  }
  Ref<NpcOwner> owner_;

  void SetUp() override {
    AnimationFixture::SetUp();
    if (HasFatalFailure()) return;
    owner_ = NpcOwner::node();
    scene_->addChild(owner_);
  }
  void TearDown() override {
    owner_ = nullptr;
    AnimationFixture::TearDown();
  }
};

TEST_F(AnimationNPCTest, APresentFolderReplacesThePlaceholderOnceLoaded) {
  writeFrames("images/npcs/npc_4/", 3, 30, 50);
  auto npc = npcOnScene(4, owner_.get());
  EXPECT_EQ(npc->anchorPoint().y, 0);
  EXPECT_TRUE(requests_.empty());
  // The placeholder stands until the frames are in.
  ASSERT_NE(npc->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_EQ(npc->contentSize().height, kPlaceholderHeight + 5 + 20);
  ASSERT_TRUE(settle());
  EXPECT_EQ(npc->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_EQ(npc->contentSize().width, 30);
  EXPECT_EQ(npc->contentSize().height, 50);
  EXPECT_EQ(owner_->updates, 1);
  EXPECT_TRUE(npc->isFrameDisplayed(cached("images/npcs/npc_4/0.png")));
  advance(0.25 + kStep);
  EXPECT_TRUE(npc->isFrameDisplayed(cached("images/npcs/npc_4/2.png")));
}

TEST_F(AnimationNPCTest, AMissingFolderIsFetchedAndAFailedPackNotAgainUntilShownAgain) {
  auto npc = npcOnScene(6, owner_.get());
  ASSERT_EQ(paths(), std::vector<std::string>{"images/npcs/npc_6.qy"});
  EXPECT_TRUE(requests_[0]->unzip);
  EXPECT_EQ(requests_[0]->type, 2);
  fail(0);
  advance(1);
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_NE(npc->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);

  npc->showAnimationByNPCId(6);
  ASSERT_EQ(requests_.size(), 2u);
  writeFrames("images/npcs/npc_6/", 2, 16, 16);
  end(1, false);
  ASSERT_TRUE(settle());
  EXPECT_EQ(npc->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_TRUE(npc->isFrameDisplayed(cached("images/npcs/npc_6/0.png")));
  EXPECT_EQ(requests_.size(), 2u);
}

TEST_F(AnimationNPCTest, AFolderWithoutFramesRemovesThePlaceholderAndShowsNothing) {
  std::filesystem::create_directories(home_.path() / "images/npcs/npc_9");
  writeSolid("images/npcs/npc_9/readme.png", 2, 2, {1, 1, 1, 255});
  auto npc = npcOnScene(9, owner_.get());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(npc->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
  EXPECT_EQ(npc->numberOfRunningActions(), 0u);
  EXPECT_EQ(owner_->updates, 0);
}

TEST_F(AnimationNPCTest, AFigureThatLeftHearsNothingMore) {
  auto npc = npcOnScene(5, owner_.get());
  ASSERT_EQ(requests_.size(), 1u);
  npc->removeFromParentAndCleanup(true);
  EXPECT_TRUE(requests_[0]->freed);
  writeFrames("images/npcs/npc_5/", 2);
  end(0, false);
  settle();
  EXPECT_NE(npc->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr);
}

}  // namespace
