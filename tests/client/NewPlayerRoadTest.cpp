// A new player's first session on the road, against the stand-in, by taps
// and typed text:
// - in town, in chapter 1, the chat strip's field takes a tap and the text
//   typed, and the send button sends it; the sample world's chapters are no
//   scripted opening, so the rules tied to that read as off the chapter: the
//   HUD's main menu shows, a tap on the map walks, sitting waits for its
//   level alone.
// - every step of the sample world's tutorial that points at a button of the
//   HUD's main menu (step 13 when mining unlocks) points at it (the button
//   shows and takes taps), its bubble names what it opens, and a tap on it,
//   which the step's blocking lets through, opens that window and moves the
//   tutorial on; with every feature open the recruitment window's own step
//   shows its hero's recruit in the list.
// - every step inside a window, on the pad and both phones (the recruit and
//   the close of the recruitment window; the hero taken up, dropped on the
//   formation's cell and the window closed; the piece taken up, dropped on
//   the anvil and strengthened; the fate taken up, dropped on the hero's slot
//   and the star-gazing button), points at a running control of the open
//   window, shown, enabled and inside every list's view, its bubble says what
//   to do and lies on the screen, and the gesture it asks for (a tap, a press
//   that takes the piece up, where the finger shows the next step's place, or
//   the drop there) moves the tutorial past it and does what the step says.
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
#include "engine/support/VxArray.h"
#include "heroes/GuanXing.h"
#include "heroes/PhalanxDetail.h"
#include "heroes/phalanxState.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "items/HammerPanel.h"
#include "platform/app/TextInput.h"
#include "social/ChatPanelBase.h"
#include "social/LowerLeftChat.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/layout/BubbleRule.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/EveryDevice.h"
#include "ui/ClipLayer.h"
#include "ui/RoleCard.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"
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
  // The node's centre lies inside every clipped view around it (a list
  // shows it).
  static bool insideClips(VxNode* node) {
    const CGPoint at = centreOf(node);
    for (VxNode* clip = node->parent(); clip; clip = clip->parent()) {
      if (!dynamic_cast<gameui::ClipLayer*>(clip)) continue;
      const CGPoint low = clip->convertToWorldSpace(CGPoint{0, 0});
      const CGPoint high =
          clip->convertToWorldSpace(CGPoint{clip->contentSize().width, clip->contentSize().height});
      if (at.x < low.x || at.x > high.x || at.y < low.y || at.y > high.y) return false;
    }
    return true;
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
      {9, MainMenu::kStrengthening, 11, "强化"}, {13, MainMenu::kStrengthening, 11, "强化"},
      {16, MainMenu::kWeapon, 7, "武器"},        {18, MainMenu::kStarGazing, 8, "观星"},
  };
  for (const MenuStep& c : steps) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    // The step reached, as the record would hold it; the menu points it at
    // its button when it lays the buttons out.
    GameConfigure::shared().setPlayerCliAttr(Intro::kStepKey, platform::Value(c.step));
    Intro::resetCurrenStep();
    if (c.step == Intro::kUnlockStep) {
      // Step 13 comes with mining's unlock, a second later.
      Intro::share()->runIntroUnLockTask(Intro::kUnlockId);
      advance(Intro::kUnlockDelay + 0.1);
    } else {
      menu->sortAllMenuItem(false);
    }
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
    {
      // The bubble hides none of the HUD's other buttons.
      const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
      for (const vxlayout::Finding& finding : vxlayout::judgeTutorialBubble(probe, {GameUI::shared()})) {
        ADD_FAILURE() << finding.line();
      }
    }
    saveScreen("newplayer-tutorial-step-" + std::to_string(c.step));

    // The tap on the button reaches it and opens its window; the step is done.
    tap(centreOf(button));
    ASSERT_TRUE(pumpUntil([&] { return windowOpen(c.window); }, 30.0)) << "window " << c.window;
    if (c.step == 2) {
      // The recruitment window's own step points at its hero's recruit,
      // shown in the list however many heroes the player's level reveals.
      ASSERT_TRUE(pumpUntil(
          [] {
            Intro* shown = Intro::existing();
            return shown && shown->visible() && !shown->isShowPending() && Intro::getCurrenStep() == 3;
          },
          20.0));
      VxNode* recruit = Intro::existing()->currenTager();
      ASSERT_NE(recruit, nullptr);
      EXPECT_TRUE(shows(recruit) && insideClips(recruit)) << "step 3's recruit in view";
      saveScreen("newplayer-tutorial-step-3-all-features");
    }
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

// The walk of the window steps, on the pad and both phones.
class NewPlayerWindowStepsTest : public NewPlayerRoadTest,
                                 public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  NewPlayerWindowStepsTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }
  // The pad's pictures go by the bare name, the phones' by "-phone" and "-phone568" after it.
  std::string named(const std::string& name) const {
    return GetParam().idiom == platform::DeviceProfile::Idiom::Pad ? name : name + "-" + GetParam().picture;
  }
  static VxNode* openWindowNode(int type) {
    gameui::Window* windows = gameui::Window::existing();
    return windows ? windows->getChildByTag(type) : nullptr;
  }
  static bool hasRole(std::int32_t roleId) {
    for (const platform::Value& role : GameConfigure::shared().getPlayerRoleList()) {
      if (platform::intValue(platform::get(role, "rid")) == roleId) return true;
    }
    return false;
  }
};

TEST_P(NewPlayerWindowStepsTest, EachStepInsideAWindowPointsAtItsControlWhoseGestureMovesTheTutorialOn) {
  // A character with heroes, worn pieces and fates in its bag, as the
  // tutorial's later steps meet it.
  servers_.world().setHeroCompany(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("窗中少侠"), 0);
  advance(1.5);

  enum class Gesture {
    Tap,    // a tap on the target
    Press,  // a press held on the target: the piece is taken up, the next step points where it goes
    Drop,   // the held piece moved onto the target and let go there
  };
  struct WindowStep {
    std::int32_t step;
    int window;        // opened for the step, 0: the window of the step before
    std::int32_t hero;  // a hero card of the window to tap first (one who wears pieces), or 0
    const char* asks;  // what the bubble asks for
    Gesture gesture;
    bool hiddenMark;  // the target is an invisible mark on the place (the anvil's frame)
    // What the gesture did besides moving the tutorial on, or null.
    bool (*done)();
  };
  const WindowStep steps[] = {
      {3, 10, 0, "招募", Gesture::Tap, false, [] { return hasRole(21); }},
      {4, 0, 0, "关闭", Gesture::Tap, false, [] { return !windowOpen(10); }},
      {6, 6, 0, "英雄", Gesture::Press, false, nullptr},
      {7, 0, 0, "阵位", Gesture::Drop, false,
       [] {
         // Hero 21 stands in the cell the step pointed at.
         PhalanxDetail* detail = phalanx::currentDetail();
         VxNode* slot = phalanx::introSlot();
         return detail && slot && PhalanxDetail::getIndexByPhalanxId(detail->phalanxId(), 21) == slot->tag();
       }},
      {8, 0, 0, "关闭", Gesture::Tap, false, [] { return !windowOpen(6); }},
      {10, 11, 11, "装备", Gesture::Press, false, nullptr},
      {11, 0, 0, "铁砧", Gesture::Drop, true,
       [] {
         auto* hammer = dynamic_cast<HammerPanel*>(openWindowNode(11));
         return hammer && hammer->selectedIcon() != nullptr;
       }},
      // Only the strengthening's success ends step 12.
      {12, 0, 0, "强化", Gesture::Tap, false, nullptr},
      {19, 8, 12, "命格", Gesture::Press, false, nullptr},
      {20, 0, 0, "命格", Gesture::Drop, false,
       [] {
         auto* fates = dynamic_cast<GuanXing*>(openWindowNode(8));
         return fates && fates->getPartCard(1) && fates->getPartCard(1)->isOwnItem();
       }},
      {21, 0, 0, "观星", Gesture::Tap, false, [] { return windowOpen(GuanXing::kStarGazingWindowType); }},
  };
  // Every step of the sample tutorial that lies inside a window is here.
  for (std::int32_t step : {3, 4, 6, 7, 8, 10, 11, 12, 19, 20, 21}) {
    EXPECT_TRUE(
        std::any_of(std::begin(steps), std::end(steps), [&](const WindowStep& c) { return c.step == step; }));
    EXPECT_TRUE(GameDB::shared()->getIntro(step).is_object())
        << "the sample world has a row for step " << step;
  }
  int open = 0;
  CGPoint held{0, 0};  // where a held press is
  for (const WindowStep& c : steps) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    if (c.window != 0) {
      gameui::Window* windows = gameui::Window::existing();
      for (int shown : {open, GuanXing::kStarGazingWindowType}) {
        if (shown != 0 && windowOpen(shown)) {
          windows->removeWindow(shown);
          ASSERT_TRUE(pumpUntil([&] { return !windowOpen(shown); }));
          advance(1.0);
        }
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
        cardsUnder(openWindowNode(open), cards);
        const auto card = std::find_if(cards.begin(), cards.end(),
                                       [&](gameui::RoleCard* one) { return one->RoleID() == c.hero; });
        ASSERT_NE(card, cards.end()) << "the window lists hero " << c.hero;
        tap(centreOf(*card));
        advance(1.0);
      }
    }
    const bool shown = pumpUntil(
        [&] {
          Intro* intro = Intro::existing();
          return intro && intro->visible() && !intro->isShowPending() && Intro::getCurrenStep() == c.step &&
                 !realWorkOutstanding();
        },
        20.0);
    EXPECT_TRUE(shown) << "the step shows inside window " << open << ", at step " << Intro::getCurrenStep()
                       << (Intro::existing() ? " with a layer" : " without a layer");
    if (!shown) {
      saveScreen(named("newplayer-tutorial-window-step-" + std::to_string(c.step) + "-missing"));
      FAIL();
    }
    if (c.gesture != Gesture::Drop) advance(0.5);
    Intro* intro = Intro::existing();
    VxNode* target = intro->currenTager();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRunning());
    if (c.hiddenMark) {
      EXPECT_TRUE(shows(target->parent())) << "the mark's place shows";
    } else {
      EXPECT_TRUE(shows(target)) << "the target shows";
    }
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
    // step points at (and lets through), on the screen and inside every clip
    // around it (a list scrolled to it).
    const CGPoint at = centreOf(target);
    const CGPoint point = intro->point();
    const CGSize size = intro->size();
    EXPECT_TRUE(std::abs(at.x - point.x) <= size.width / 2 + 1 && std::abs(at.y - point.y) <= size.height / 2 + 1)
        << "the control's centre " << at.x << "," << at.y << " off the pointed box at " << point.x << ","
        << point.y;
    EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < viewWidth_ && at.y < viewHeight_)
        << "the control's centre " << at.x << "," << at.y;
    EXPECT_TRUE(insideClips(target)) << "the control's centre " << at.x << "," << at.y
                                     << " outside its list's view";
    EXPECT_NE(intro->content().find(c.asks), std::string::npos) << intro->content();
    const platform::Value row = GameDB::shared()->getIntro(c.step);
    if (platform::intValue(platform::get(row, "type")) == 1) {
      ASSERT_NE(intro->tips(), nullptr) << "the bubble";
      VxSprite* bubble = intro->tips();
      EXPECT_TRUE(shows(bubble) || intro->finger()) << "the bubble shows (a drag shows its finger instead)";
      if (shows(bubble)) {
        const CGPoint low = bubble->convertToWorldSpace(CGPoint{0, 0});
        const CGPoint high =
            bubble->convertToWorldSpace(CGPoint{bubble->contentSize().width, bubble->contentSize().height});
        EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= viewWidth_ && high.y <= viewHeight_)
            << "the bubble from " << low.x << "," << low.y << " to " << high.x << "," << high.y;
      }
    }
    {
      // The bubble hides none of the window's other controls.
      const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
      for (const vxlayout::Finding& finding : vxlayout::judgeTutorialBubble(probe, {window})) {
        ADD_FAILURE() << finding.line();
      }
    }
    saveScreen(named("newplayer-tutorial-window-step-" + std::to_string(c.step)));

    switch (c.gesture) {
      case Gesture::Tap:
        EXPECT_FALSE(intro->fingerDrop()) << "a tap step shows no drag";
        tap(at);
        break;
      case Gesture::Press: {
        // A press held takes the piece up; the step's finger showed where it
        // goes, which is where the next step points.
        ASSERT_TRUE(intro->fingerDrop()) << "a drag step shows where to drag";
        const CGPoint drop = *intro->fingerDrop();
        EXPECT_TRUE(drop.x > 0 && drop.y > 0 && drop.x < viewWidth_ && drop.y < viewHeight_);
        send(platform::TouchPhase::Began, at);
        held = at;
        advance(0.6);
        ASSERT_EQ(Intro::getCurrenStep(), c.step + 1) << "the press takes the piece up";
        Intro* next = Intro::existing();
        ASSERT_TRUE(next && next->currenTager()) << "the next step points where the piece goes";
        const CGPoint place = next->point();
        const CGSize placeSize = next->size();
        const float reach = std::max(placeSize.width, gameui::onPad() ? 60.0f : 30.0f) / 2;
        const float reachY = std::max(placeSize.height, gameui::onPad() ? 60.0f : 30.0f) / 2;
        EXPECT_TRUE(std::abs(drop.x - place.x) <= reach && std::abs(drop.y - place.y) <= reachY)
            << "the finger drops at " << drop.x << "," << drop.y << ", the next step points at " << place.x
            << "," << place.y << " size " << placeSize.width << "x" << placeSize.height;
        break;
      }
      case Gesture::Drop:
        for (int i = 1; i <= 8; ++i) {
          const float f = static_cast<float>(i) / 8;
          send(platform::TouchPhase::Moved,
               CGPoint{held.x + (at.x - held.x) * f, held.y + (at.y - held.y) * f});
          advance(0.05);
        }
        // The finger rests on the place a moment, as a hand's last moves do.
        send(platform::TouchPhase::Moved, at);
        advance(0.05);
        send(platform::TouchPhase::Ended, at);
        break;
    }
    if (c.gesture == Gesture::Press) continue;
    ASSERT_TRUE(
        pumpUntil([&] { return Intro::readCurrenStep() >= c.step + 1 && !realWorkOutstanding(); }, 30.0))
        << "the gesture moves the tutorial on to step " << c.step + 1 << ", at step "
        << Intro::readCurrenStep();
    if (c.done) {
      EXPECT_TRUE(pumpUntil(c.done, 10.0)) << "the control does what the step says";
    }
    advance(1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, NewPlayerWindowStepsTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
