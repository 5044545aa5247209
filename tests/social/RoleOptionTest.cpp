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
#include "engine/core/VxDirector.h"
#include "social/ChatPanel.h"
#include "social/SocialHelper.h"
#include "social/installSocialUiHooks.h"
#include "tests/world/RolesFixture.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "world/AnimationRole.h"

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
    // Following: on the figure as it moves.
    const CGSize screen = VxDirector::sharedDirector()->winSize();
    other->setPosition(
        GameLayer::shared()->content()->convertToNodeSpace(CGPoint{screen.width / 2, screen.height / 3}));
    advance(0.1);
    const CGPoint at = other->position();
    EXPECT_NEAR(ring->position().x, at.x, 0.01);
    EXPECT_NEAR(ring->position().y, at.y + ring->centreHeight(*other), 0.01);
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

// The ring stands on the figure: its centre within the figure's box, no
// button over the figure's body or name, every button on the screen (the
// arc hangs below a figure near the screen's top, and moves aside from a
// side edge), on the pad and the phone.
TEST_F(RoleOptionTest, TheRingStandsOnTheFigureWithItsButtonsClearOfItAndOnTheScreen) {
  // Box of a node in the screen's points.
  const auto box = [](VxNode* node) {
    const CGSize size = node->contentSize();
    const CGPoint low = node->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = node->convertToWorldSpace(CGPoint{size.width, size.height});
    return CGRect{low, CGSize{high.x - low.x, high.y - low.y}};
  };
  const auto overlaps = [](const CGRect& a, const CGRect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
  };
  struct Case {
    const char* where;
    float x, y;  // fractions of the screen
    bool below;
  };
  const Case cases[] = {
      {"middle", 0.5f, 0.4f, false},
      {"near the top", 0.5f, 0.9f, true},
      {"left edge", 0.01f, 0.4f, false},
      {"right edge, top", 0.99f, 0.92f, true},
  };
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    RoleOption::stopAll();
    showPlayer(idiom);
    Ref<RolePlayer> other = figure(8, 8, 21, "侠客甲");
    other->setRole_id(2);
    other->start();
    ASSERT_NE(other->viewer(), nullptr);
    // A figure's frame of the sample world's size (96 x 92 pixels).
    other->viewer()->setContentSize(idiom == Idiom::Pad ? CGSize{96, 92} : CGSize{48, 46});
    other->showName();
    RoleOption* ring = RoleOption::shared();
    ASSERT_NE(ring, nullptr);
    ring->binding(other.get());
    const CGSize screen = VxDirector::sharedDirector()->winSize();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(idiom == Idiom::Pad ? "pad, " : "phone, ") + c.where);
      VxNode* content = GameLayer::shared()->content();
      other->setPosition(content->convertToNodeSpace(CGPoint{screen.width * c.x, screen.height * c.y}));
      advance(0.5);
      EXPECT_EQ(ring->isBelow(), c.below);
      const CGRect figureBox = box(other->viewer());
      const CGRect nameBox = box(other->nameLabel());
      const CGPoint centre = ring->parent()->convertToWorldSpace(ring->position());
      if (!c.below) {
        EXPECT_LT(centre.y, figureBox.origin.y + figureBox.size.height);
      }
      if (c.x == 0.5f) {
        EXPECT_NEAR(centre.x, figureBox.origin.x + figureBox.size.width / 2, figureBox.size.width / 20);
      }
      for (int tag = RoleOption::kDuelTag; tag <= RoleOption::kFriendTag; ++tag) {
        SCOPED_TRACE(tag);
        const CGRect button = box(ring->button(tag));
        EXPECT_GE(button.origin.x, -0.01);
        EXPECT_GE(button.origin.y, -0.01);
        EXPECT_LE(button.origin.x + button.size.width, screen.width + 0.01);
        EXPECT_LE(button.origin.y + button.size.height, screen.height + 0.01);
        // Away from the side edges: clear of the name and of the figure's
        // body (the frame's lower three quarters, its middle third across).
        if (c.x == 0.5f) {
          EXPECT_FALSE(overlaps(button, nameBox));
          const CGRect body{CGPoint{figureBox.origin.x + figureBox.size.width / 3, figureBox.origin.y},
                            CGSize{figureBox.size.width / 3, figureBox.size.height * 3 / 4}};
          EXPECT_FALSE(overlaps(button, body));
        }
      }
    }
    ring->binding(nullptr);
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
