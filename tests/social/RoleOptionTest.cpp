// The action ring around another player's figure, on the world layer of the
// roles' fixture (a small town, the own player, the link on a fake socket):
// binding shows it and springs its buttons out along their arc, it follows
// the figure, a figure not shown or a tap while the player arrives leaves
// it unbound, each button's request, a second duel within a second starts
// nothing, a figure freed while bound is never touched again, and the
// class forgets a ring that has gone.

#include "social/RoleOption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/FightManager.h"
#include "social/ChatPanel.h"
#include "social/SocialHelper.h"
#include "social/installSocialUiHooks.h"
#include "ui/Window.h"
#include "tests/world/RolesFixture.h"
#include "ui/VxSimpleButton.h"

namespace {

using platform::Dict;
using platform::Value;

class RoleOptionTest : public worldtest::RolesFixture {
 protected:
  // The ring's buttons are the application's pictures.
  RoleOptionTest() { bundleResources_ = true; }

  void TearDown() override {
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    RoleOption::stopAll();
    FightManager::stopAll();
    SocialHelper::stopAll();
    RolesFixture::TearDown();
  }

  // Another player's figure on the map, shown, at a tile.
  Ref<RolePlayer> figure(float x, float y, std::int32_t id, const std::string& name) {
    Ref<RolePlayer> role = RolePlayer::node();
    role->setPlayer_id(id);
    role->setName(name);
    role->setIsShow(true);
    role->setPosition(centre(x, y));
    GameLayer::shared()->content()->addChild(Ref<VxNode>(role), 1);
    role->start();
    return role;
  }
  static void press(RoleOption* ring, int tag) { ring->doLogic(ring->button(tag)); }
};

TEST_F(RoleOptionTest, BindingShowsTheRingAboveTheFigureWithItsButtonsSprungOutAlongTheArc) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    RoleOption::stopAll();
    showPlayer(idiom);
    Ref<RolePlayer> other = figure(8, 8, 21, "Other");
    RoleOption* ring = RoleOption::shared();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->parent(), GameLayer::shared()->content());
    EXPECT_FALSE(ring->visible());
    ring->binding(other.get());
    EXPECT_EQ(ring->role(), other.get());
    EXPECT_TRUE(other->isSelected());
    EXPECT_TRUE(ring->visible());
    advance(0.5);
    const float radius = idiom == Idiom::Pad ? 110.0f : 55.0f;
    for (int tag = RoleOption::kDuelTag; tag <= RoleOption::kFriendTag; ++tag) {
      SCOPED_TRACE(tag);
      VxSimpleButton* button = ring->button(tag);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->visible());
      EXPECT_EQ(button->priority(), RoleOption::kButtonPriority);
      const double angle = (144.0 - 36.0 * (tag - RoleOption::kDuelTag)) * std::acos(-1.0) / 180;
      EXPECT_NEAR(button->position().x, radius * std::cos(angle), 0.05);
      EXPECT_NEAR(button->position().y, radius * std::sin(angle), 0.05);
    }
    // Following: above the figure's head as it moves.
    other->setPosition(centre(9, 8));
    advance(0.1);
    const CGPoint at = other->position();
    EXPECT_NEAR(ring->position().x, at.x, 0.01);
    EXPECT_NEAR(ring->position().y, at.y + other->getRolePlayerSize().height * 3 / 4, 0.01);
    // Hidden with the figure; unbound with null.
    other->setVisible(false);
    advance(0.1);
    EXPECT_FALSE(ring->visible());
    ring->binding(nullptr);
    EXPECT_EQ(ring->role(), nullptr);
    EXPECT_FALSE(other->isSelected());
    other->removeFromParentAndCleanup(true);
  }
}

TEST_F(RoleOptionTest, AFigureNotShownOrATapWhileArrivingLeavesTheRingUnbound) {
  showPlayer();
  Ref<RolePlayer> hidden = figure(8, 8, 21, "Hidden");
  hidden->setIsShow(false);
  RoleOption* ring = RoleOption::shared();
  ring->binding(hidden.get());
  EXPECT_EQ(ring->role(), nullptr);
  EXPECT_FALSE(hidden->isSelected());
  EXPECT_FALSE(ring->visible());
}

// Each button acts on the bound figure (its id and its name as shown) and
// unbinds the ring.
TEST_F(RoleOptionTest, EachButtonSendsItsRequestForTheFigureAndUnbindsTheRing) {
  showPlayer();
  Ref<RolePlayer> other = figure(8, 8, 21, "侠客甲");
  struct Case {
    int tag;
    const char* action;
    Dict data;
  };
  const Case cases[] = {
      {RoleOption::kLookTag, "lookPlayer", Dict{{"pid", 21}, {"name", "侠客甲"}}},
      {RoleOption::kFriendTag, "socialAddFriend", Dict{{"pid", 21}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    RoleOption* ring = RoleOption::shared();
    ring->binding(other.get());
    socket_.writes.clear();
    press(ring, c.tag);
    advance(0.5);
    bool found = false;
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) != c.action) continue;
      found = true;
      EXPECT_EQ(platform::get(request, "d"), Value(c.data));
    }
    EXPECT_TRUE(found) << c.action;
    EXPECT_EQ(ring->role(), nullptr);
    EXPECT_FALSE(ring->visible());
    EXPECT_FALSE(other->isSelected());
  }
  // The duel: battle kind 5 with the figure's id, its request once the
  // battle has started.
  RoleOption* ring = RoleOption::shared();
  ring->binding(other.get());
  socket_.writes.clear();
  press(ring, RoleOption::kDuelTag);
  FightManager* battle = FightManager::isFighting();
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->type(), RoleOption::kDuelFightType);
  EXPECT_EQ(ring->role(), nullptr);
  bool duel = false;
  for (int n = 0; n < 40 && !duel; ++n) {
    advance(0.25);
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) != "socialFight") continue;
      duel = true;
      EXPECT_EQ(platform::get(request, "d"), Value(Dict{{"pid", 21}}));
    }
  }
  EXPECT_TRUE(duel);
}

// Private chat with the figure as named on the map (a phone: the chat
// window opens on it).
TEST_F(RoleOptionTest, PrivateChatOpensOnTheFiguresName) {
  showPlayer(Idiom::Phone);
  gameui::Window::setPanelMakers(socialWindowMakers());
  Ref<RolePlayer> other = figure(8, 8, 21, "侠客甲");
  RoleOption* ring = RoleOption::shared();
  ring->binding(other.get());
  press(ring, RoleOption::kChatTag);
  advance(0.5);
  EXPECT_EQ(ring->role(), nullptr);
  ChatPanel* chat = ChatPanel::getChatPanel();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->privateTargetName(), "侠客甲");
  EXPECT_EQ(chat->privateTargetPid(), 21);
}

// The same figure bound again at once: a duel within a second of the last
// starts nothing and leaves the ring up; a second later it starts one.
TEST_F(RoleOptionTest, ADuelWithinASecondOfTheLastStartsNothing) {
  showPlayer();
  Ref<RolePlayer> other = figure(8, 8, 21, "Other");
  RoleOption* ring = RoleOption::shared();
  ring->binding(other.get());
  press(ring, RoleOption::kDuelTag);
  ASSERT_NE(FightManager::isFighting(), nullptr);
  EXPECT_TRUE(ring->isBattleDelayed());
  FightManager::stopAll();

  advance(0.5);
  ring->binding(other.get());
  press(ring, RoleOption::kDuelTag);
  EXPECT_EQ(FightManager::isFighting(), nullptr);
  EXPECT_EQ(ring->role(), other.get()) << "the ring stays bound";
  EXPECT_TRUE(ring->visible());

  advance(0.6);
  EXPECT_FALSE(ring->isBattleDelayed());
  press(ring, RoleOption::kDuelTag);
  EXPECT_NE(FightManager::isFighting(), nullptr);
  EXPECT_EQ(ring->role(), nullptr);
}

// A figure freed while the ring is bound to it (under the address
// sanitizer any touch of it would be reported): the next following step
// unbinds the ring, and a press meanwhile sends nothing for it.
TEST_F(RoleOptionTest, AFreedFigureIsNeverTouched) {
  showPlayer();
  RoleOption* ring = RoleOption::shared();
  {
    Ref<RolePlayer> other = figure(8, 8, 21, "Other");
    ring->binding(other.get());
    other->removeFromParentAndCleanup(true);
  }
  EXPECT_EQ(ring->role(), nullptr);
  socket_.writes.clear();
  press(ring, RoleOption::kLookTag);
  EXPECT_TRUE(sent().empty());

  Ref<RolePlayer> second = figure(9, 9, 22, "Second");
  ring->binding(second.get());
  second->removeFromParentAndCleanup(true);
  second = nullptr;
  advance(0.1);
  EXPECT_FALSE(ring->visible());
}

// The class keeps the ring weakly: gone with the map layer or by stopAll,
// the next shared() makes a new one.
TEST_F(RoleOptionTest, TheClassForgetsARingThatHasGone) {
  showPlayer();
  Ref<VxNode> first(RoleOption::shared());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RoleOption::existing(), first.get());
  RoleOption::stopAll();
  EXPECT_EQ(RoleOption::existing(), nullptr);
  EXPECT_EQ(first->parent(), nullptr);
  RoleOption* second = RoleOption::shared();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.get());
  second->removeFromParentAndCleanup(true);
  EXPECT_EQ(RoleOption::existing(), nullptr);
}

}  // namespace
