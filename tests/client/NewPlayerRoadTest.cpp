// A new player's first session on the road, against the stand-in, by taps
// and typed text:
// - in town, in chapter 1, the chat strip's field takes a tap and the text
//   typed, and the send button sends it; the sample world's chapters are no
//   scripted opening, so the rules tied to that read as off the chapter: the
//   HUD's main menu shows, a tap on the map walks, sitting waits for its
//   level alone.
// - every step of the sample world's tutorial that points at a button of the
//   HUD's main menu points at it (the button shows and takes taps), its
//   bubble names what it opens, and a tap on it, which the step's blocking
//   lets through, opens that window and moves the tutorial on.
// - every step inside a window (the recruit and the close of the recruitment
//   window, the hero dragged onto the formation, the piece dragged onto the
//   anvil, the fate dragged out of the fates grid) points at a shown,
//   running control of the open window, its bubble says what to do, and the
//   gesture it asks for, a tap or a drag to where its finger goes, moves the
//   tutorial past it.
// The screens are kept as pictures under
// <build>/test-output/client-road/newplayer-*.png.

#include <algorithm>
#include <cmath>
#include <string>

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "platform/app/TextInput.h"
#include "social/ChatPanelBase.h"
#include "social/LowerLeftChat.h"
#include "tests/client/ClientRoadFixture.h"
#include "engine/support/VxArray.h"
#include "ui/RoleCard.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"
#include "ui/WindowComponent.h"
#include "world/Intro.h"
#include "world/PlayerSitManager.h"

namespace {

class NewPlayerRoadTest : public vxtest::ClientRoadFixture {
 protected:
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // Text as the keyboard hands it to the view's text responder.
  void type(const std::string& text) { view_->textInput({platform::TextInputEvent::Kind::Insert, text}); }
  static bool shows(const VxNode* node) {
    for (; node; node = node->parent()) {
      if (!node->visible()) return false;
    }
    return true;
  }
  static void cardsUnder(VxNode* node, std::vector<gameui::RoleCard*>& found) {
    if (!node) return;
    if (auto* card = dynamic_cast<gameui::RoleCard*>(node)) found.push_back(card);
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
      cardsUnder(static_cast<VxNode*>(node->children()->objectAtIndex(i)), found);
  }
  static bool windowOpen(int type) {
    gameui::Window* windows = gameui::Window::existing();
    return windows && windows->isHasWindowByType(type);
  }
  int chatSends(const std::string& text) {
    int found = 0;
    for (const standin::Request& request : servers_.game().received()) {
      if (request.action == "chatSend" && request.data.contains("m") && request.data.at("m") == text.c_str())
        ++found;
    }
    return found;
  }
};

TEST_F(NewPlayerRoadTest, InTownInChapterOneTheChatFieldTakesATapAndTypedTextAndTheMapAndMenuAreThePlayers) {
  servers_.game().keepRequests();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("新手少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  GameConfigure& record = GameConfigure::shared();
  ASSERT_EQ(platform::intValue(platform::get(record.getChooseChapter(), "id")), 1);
  EXPECT_FALSE(record.isPlayerOnChapter()) << "chapter 1 of the sample world is no scripted opening";

  // The chat strip: open, a tap on its field, the text typed, send.
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  if (!strip->isChatOpen()) {
    ASSERT_NE(strip->openButton(), nullptr);
    tap(centreOf(strip->openButton()));
    ASSERT_TRUE(pumpUntil([strip] { return strip->isChatOpen(); }));
  }
  advance(1.0);
  VxTextField* field = strip->textBox();
  ASSERT_NE(field, nullptr);
  ASSERT_FALSE(field->isHidden());
  type("没点之前");
  EXPECT_EQ(field->text(), "") << "nothing is typed into a field not tapped";
  tap(centreOf(field));
  advance(0.2);
  ASSERT_TRUE(field->isFirstResponder()) << "a tap on the chat field begins editing";
  type("青石镇");
  type("你好");
  EXPECT_EQ(field->text(), "青石镇你好");
  saveScreen("newplayer-1-chat-typed");
  VxNode* send = strip->chatLayer()->getChildByTag(ChatPanelBase::kSendTag);
  ASSERT_NE(send, nullptr);
  tap(centreOf(send));
  ASSERT_TRUE(pumpUntil([&] { return chatSends("青石镇你好") == 1 && !linkBusy(); }, 30.0));

  // Off the chapter: the main menu shows, sitting waits for its level alone.
  ASSERT_NE(GameUI::existing(), nullptr);
  EXPECT_TRUE(GameUI::existing()->checkPartVisible(GameUI::kPartMainMenu));
  EXPECT_FALSE(PlayerSitManager::isCanSit()) << "level 1, below \"sitBeginLevel\" 5";
  platform::Dict player = record.getPlayerInfo();
  player["level"] = 5;
  record.updatePlayerInfo(platform::Value(player));
  EXPECT_TRUE(PlayerSitManager::isCanSit());

  // A tap on open ground walks the player.
  RolePlayer* walker = RoleManager::shared()->player();
  ASSERT_NE(walker, nullptr);
  const CGPoint from = walker->position();
  MapManager* map = MapManager::existing();
  const CGPoint tile = map->getPositionToTile(from);
  const CGPoint target =
      map->getTileToPosition(map->getNearOpenTiledPoint(CGPoint{tile.x + 6, tile.y + 3}, 1, 30));
  VxNode* content = GameLayer::shared()->content();
  EXPECT_TRUE(GameLayer::shared()->isTakingTouches());
  tap(CGPoint{target.x + content->position().x, target.y + content->position().y});
  ASSERT_TRUE(pumpUntil([&] { return walker->isMoving(); }, 10.0)) << "a tap on the town map walks";
}

TEST_F(NewPlayerRoadTest, EachMenuStepOfTheTutorialPointsAtItsButtonWhichOpensItsWindow) {
  // Every function open, so that every button of the menu is there.
  servers_.world().setAllFeatures(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("指引少侠"), 0);
  advance(1.5);
  MainMenu* menu = MainMenu::existing();
  ASSERT_NE(menu, nullptr);
  if (!menu->OpenMenu()) {
    ASSERT_NE(menu->controlButton(), nullptr);
    tap(centreOf(menu->controlButton()));
    advance(1.5);
  }
  ASSERT_TRUE(menu->OpenMenu());

  struct MenuStep {
    std::int32_t step;
    std::int32_t button;
    int window;
    const char* names;  // what the bubble asks for
  };
  const MenuStep steps[] = {
      {2, MainMenu::kRecruitment, 10, "招募"},   {5, MainMenu::kFormations, 6, "布阵"},
      {9, MainMenu::kStrengthening, 11, "强化"}, {16, MainMenu::kWeapon, 7, "武器"},
      {18, MainMenu::kStarGazing, 8, "观星"},
  };
  for (const MenuStep& c : steps) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    // The step reached, as the record would hold it; the menu points it at
    // its button when it lays the buttons out.
    GameConfigure::shared().setPlayerCliAttr(Intro::kStepKey, platform::Value(c.step));
    Intro::resetCurrenStep();
    menu->sortAllMenuItem(false);
    Intro* intro = Intro::existing();
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(pumpUntil([intro] { return intro->visible() && !intro->isShowPending(); }, 10.0));
    VxSimpleButton* button = menu->getButtonWithTag(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(intro->currenTager(), button) << "the step points at its button";
    EXPECT_TRUE(shows(button) && button->isRunning());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(intro->fingerDrop()) << "a finger dragging from a button to a point of the map";
    const platform::Value row = GameDB::shared()->getIntro(c.step);
    EXPECT_EQ(platform::intValue(platform::get(row, "type")), 1) << "a bubble with the text";
    EXPECT_NE(intro->content().find(c.names), std::string::npos) << intro->content();
    // Its bubble stands on the screen, beside the button.
    VxSprite* bubble = intro->tips();
    ASSERT_NE(bubble, nullptr);
    const CGSize bubbleSize = bubble->contentSize();
    const CGPoint low = bubble->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = bubble->convertToWorldSpace(CGPoint{bubbleSize.width, bubbleSize.height});
    EXPECT_TRUE(shows(bubble));
    EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= viewWidth_ && high.y <= viewHeight_)
        << "the bubble from " << low.x << "," << low.y << " to " << high.x << "," << high.y;
    saveScreen("newplayer-tutorial-step-" + std::to_string(c.step));

    // The tap on the button reaches it and opens its window; the step is done.
    tap(centreOf(button));
    ASSERT_TRUE(pumpUntil([&] { return windowOpen(c.window); }, 30.0)) << "window " << c.window;
    // Done (the strengthening button ends step 13 instead of 9 once mining,
    // function 14, is open, as it is here).
    EXPECT_GT(Intro::readCurrenStep(), c.step);
    ASSERT_TRUE(pumpUntil([] { return !realWorkOutstanding(); }));
    advance(1.0);
    // Closed as its close button does; the window's own steps are its tests'.
    gameui::Window::existing()->removeWindow(c.window);
    ASSERT_TRUE(pumpUntil([&] { return !windowOpen(c.window); }));
    advance(1.0);
  }
}

TEST_F(NewPlayerRoadTest, EachStepInsideAWindowPointsAtItsControlWhoseGestureMovesTheTutorialOn) {
  // A character with heroes, worn pieces and fates in its bag, as the
  // tutorial's later steps meet it.
  servers_.world().setHeroCompany(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("窗中少侠"), 0);
  advance(1.5);

  enum class Gesture { Tap, Drag };
  struct WindowStep {
    std::int32_t step;
    int window;        // opened for the step, 0: the window of the step before
    const char* asks;  // what the bubble asks for
    Gesture gesture;
    std::int32_t reached;  // the step the gesture leads to (a drag's drop ends its next step)
    std::int32_t hero;     // a hero card of the window to tap first (one who wears pieces), or 0
    bool nextPoints;       // a drag's next step points at where the piece goes
  };
  const WindowStep steps[] = {
      {3, 10, "招募", Gesture::Tap, 4, 0, false},
      {4, 0, "关闭", Gesture::Tap, 5, 0, false},
      // The sample world's first formation has no cell at the grid's fourth
      // point, where the hero's next step would point: the finger's drop is
      // one of its open cells.
      {6, 6, "英雄", Gesture::Drag, 8, 0, false},
      {10, 11, "装备", Gesture::Drag, 12, 11, true},
      {19, 8, "命格", Gesture::Drag, 21, 12, true},
  };
  int open = 0;
  for (const WindowStep& c : steps) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    if (c.window != 0) {
      if (open != 0) {
        gameui::Window::existing()->removeWindow(open);
        ASSERT_TRUE(pumpUntil([&] { return !windowOpen(open); }));
        advance(1.0);
      }
      // The step reached, as the record would hold it after the menu's step,
      // whose end took the tutorial's layer away.
      Intro::stopAll();
      GameConfigure::shared().setPlayerCliAttr(Intro::kStepKey, platform::Value(c.step));
      Intro::resetCurrenStep();
      gameui::Window::shared()->showWindow(c.window);
      open = c.window;
      ASSERT_TRUE(pumpUntil([&] { return windowOpen(open); }, 30.0));
      advance(1.0);
      if (c.hero != 0) {
        std::vector<gameui::RoleCard*> cards;
        cardsUnder(gameui::Window::existing()->getChildByTag(open), cards);
        const auto card = std::find_if(cards.begin(), cards.end(),
                                       [&](gameui::RoleCard* one) { return one->RoleID() == c.hero; });
        ASSERT_NE(card, cards.end()) << "the window lists hero " << c.hero;
        tap(centreOf(*card));
        advance(1.0);
      }
    }
    EXPECT_TRUE(pumpUntil(
        [&] {
          Intro* intro = Intro::existing();
          return intro && intro->visible() && !intro->isShowPending() && Intro::getCurrenStep() == c.step &&
                 !realWorkOutstanding();
        },
        20.0))
        << "the step shows inside window " << open << ", at step " << Intro::getCurrenStep()
        << (Intro::existing() ? " with a layer" : " without a layer");
    if (HasFailure()) {
      saveScreen("newplayer-tutorial-window-step-" + std::to_string(c.step) + "-missing");
      FAIL();
    }
    advance(0.5);
    Intro* intro = Intro::existing();
    VxNode* target = intro->currenTager();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(shows(target) && target->isRunning()) << "the target shows";
    if (auto* button = dynamic_cast<VxSimpleButton*>(target)) {
      EXPECT_TRUE(button->isEnabled());
    }
    if (auto* item = dynamic_cast<VxMenuItem*>(target)) {
      EXPECT_TRUE(item->isEnabled());
    }
    VxNode* window = target;
    while (window && !dynamic_cast<gameui::WindowComponent*>(window)) window = window->parent();
    ASSERT_NE(window, nullptr) << "the target lies in a window";
    EXPECT_EQ(window->tag(), open) << "in the open window";
    // The pointer is on the control: the target's centre lies in the box the
    // step points at (and lets through).
    const CGPoint at = centreOf(target);
    const CGPoint point = intro->point();
    const CGSize size = intro->size();
    EXPECT_TRUE(std::abs(at.x - point.x) <= size.width / 2 + 1 && std::abs(at.y - point.y) <= size.height / 2 + 1)
        << "the control's centre " << at.x << "," << at.y << " off the pointed box at " << point.x << ","
        << point.y;
    EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < viewWidth_ && at.y < viewHeight_);
    EXPECT_NE(intro->content().find(c.asks), std::string::npos) << intro->content();
    saveScreen("newplayer-tutorial-window-step-" + std::to_string(c.step));

    if (c.gesture == Gesture::Tap) {
      EXPECT_FALSE(intro->fingerDrop()) << "a tap step shows no drag";
      tap(at);
    } else {
      // A press held, then a drag to where the step's finger goes.
      ASSERT_TRUE(intro->fingerDrop()) << "a drag step shows where to drag";
      const CGPoint drop = *intro->fingerDrop();
      EXPECT_TRUE(drop.x > 0 && drop.y > 0 && drop.x < viewWidth_ && drop.y < viewHeight_);
      send(platform::TouchPhase::Began, at);
      advance(0.6);
      // Taken up, the piece is to go where the next step points: the finger
      // showed that place.
      EXPECT_EQ(Intro::getCurrenStep(), c.step + 1) << "the press takes the piece up";
      Intro* next = Intro::existing();
      if (c.nextPoints) {
        EXPECT_TRUE(next && next->currenTager()) << "the next step points where the piece goes";
      }
      if (c.nextPoints && next && next->currenTager()) {
        const CGPoint place = centreOf(next->currenTager());
        const CGSize placeSize = next->currenTager()->contentSize();
        EXPECT_TRUE(std::abs(drop.x - place.x) <= placeSize.width / 2 &&
                    std::abs(drop.y - place.y) <= placeSize.height / 2)
            << "the finger drops at " << drop.x << "," << drop.y << ", the place is at " << place.x << ","
            << place.y << " size " << placeSize.width << "x" << placeSize.height;
      }
      for (int i = 1; i <= 8; ++i) {
        send(platform::TouchPhase::Moved,
             CGPoint{at.x + (drop.x - at.x) * static_cast<float>(i) / 8, at.y + (drop.y - at.y) * static_cast<float>(i) / 8});
        advance(0.05);
      }
      // The finger rests on the place a moment, as a hand's last moves do.
      send(platform::TouchPhase::Moved, drop);
      advance(0.05);
      send(platform::TouchPhase::Ended, drop);
    }
    ASSERT_TRUE(pumpUntil([&] { return Intro::readCurrenStep() >= c.reached && !realWorkOutstanding(); }, 30.0))
        << "the gesture moves the tutorial on to step " << c.reached << ", at step " << Intro::readCurrenStep();
    advance(1.0);
  }
}

}  // namespace
